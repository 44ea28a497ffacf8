// In-process stand-ins for what the Electron part uses, behaving as Electron
// does where it matters: values cross IPC by structured clone, asynchronously;
// the context bridge copies and freezes what crosses it (a class instance
// arrives as a frozen plain object, functions are proxied, their arguments
// copied the other way); each page has a world of its own (a vm context);
// a frame's navigation and its window's destruction are events of the
// webContents, after which the old frame is detached.
import { EventEmitter } from 'node:events';
import vm from 'node:vm';

export class FakeIpcMain extends EventEmitter {}

const later = (action) => setImmediate(action);

// A page's world: its own global object and built-ins, with the web platform
// objects a page script finds (Event, EventTarget, timers, a document whose
// elements record what is written to them).
function createWorld({ lang = '', language = 'en-US' } = {}) {
  const pageEvents = new EventTarget();
  const elements = new Map();
  const element = (selector) => {
    if (!elements.has(selector)) {
      const written = [];
      elements.set(selector, {
        written,
        onclick: null,
        set textContent(value) {
          written.push(String(value));
        },
        get textContent() {
          return written.at(-1) ?? '';
        },
      });
    }
    return elements.get(selector);
  };
  const context = vm.createContext({
    Event,
    EventTarget,
    DOMException,
    setTimeout,
    clearTimeout,
    console,
    navigator: { language },
    document: { documentElement: { lang }, querySelector: element, getElementById: (id) => element(`#${id}`) },
    addEventListener: pageEvents.addEventListener.bind(pageEvents),
    removeEventListener: pageEvents.removeEventListener.bind(pageEvents),
    dispatchEvent: pageEvents.dispatchEvent.bind(pageEvents),
  });
  const global = vm.runInContext('globalThis', context);
  global.window = global;
  return {
    context,
    global,
    element,
    run: (source) => vm.runInContext(source, context),
    hide: () => pageEvents.dispatchEvent(new Event('pagehide')),
  };
}

// Copies a value into a world as the context bridge does.
function bridged(value, world, back) {
  if (typeof value === 'function') {
    return (...args) => bridged(value(...args.map((arg) => bridged(arg, back, world))), world, back);
  }
  if (value === null || typeof value !== 'object') return value;
  const copy = Array.isArray(value) ? world.run('[]') : world.run('({})');
  for (const [key, item] of Object.entries(value)) copy[key] = bridged(item, world, back);
  return Object.freeze(copy);
}

const preloadWorld = {
  run: (source) => vm.runInThisContext(source),
};

let lastProcessId = 0;

/** A window: a webContents with a main frame and any subframes. */
export class FakeWebContents extends EventEmitter {
  #destroyed = false;
  frames = [];
  // Schemes that the app handles in this window's session (protocol.handle).
  handledSchemes = new Set();
  session = { protocol: { isProtocolHandled: (scheme) => this.handledSchemes.has(scheme) } };

  constructor(ipcMain) {
    super();
    this.ipcMain = ipcMain;
    lastProcessId += 1;
    this.processId = lastProcessId;
  }

  isDestroyed() {
    return this.#destroyed;
  }

  /** A frame with a fresh page; `executeInMainWorld`: whether the bridge offers it. */
  addFrame(options = {}) {
    const frame = new FakeFrame(this, this.frames.length + 1, options);
    this.frames.push(frame);
    return frame;
  }

  /** A new document in the frame: the old page is gone, the frame keeps its ids. */
  navigate(frame) {
    frame.url = 'file:///next.html';
    frame.load();
    const isMainFrame = frame === this.frames[0];
    this.emit('did-frame-navigate', {}, 'file:///next.html', 200, 'OK', isMainFrame, frame.processId, frame.routingId);
  }

  destroy() {
    this.#destroyed = true;
    for (const frame of this.frames) frame.detached = true;
    this.emit('destroyed');
  }
}

export class FakeFrame {
  detached = false;
  // The app's own page, as served from its files.
  url = 'file:///index.html';
  origin = 'file://';
  // Messages sent to the frame by the main process, as they arrived.
  received = [];

  constructor(contents, routingId, { executeInMainWorld = true, lang = '' } = {}) {
    this.contents = contents;
    this.processId = contents.processId;
    this.routingId = routingId;
    this.options = { executeInMainWorld, lang };
    this.load();
  }

  // A fresh document: its world, its ipcRenderer and context bridge.
  load() {
    const world = createWorld({ lang: this.options.lang });
    const listeners = new Map();
    const frame = this;
    const page = { world, listeners };
    this.page = page;
    page.ipcRenderer = {
      send(channel, ...args) {
        const copies = structuredClone(args);
        later(() => {
          const event = {
            sender: frame.contents,
            senderFrame: frame.detached ? null : frame,
            processId: frame.processId,
            frameId: frame.routingId,
          };
          frame.contents.ipcMain.emit(channel, event, ...copies);
        });
      },
      on(channel, listener) {
        if (!listeners.has(channel)) listeners.set(channel, []);
        listeners.get(channel).push(listener);
      },
    };
    page.contextBridge = {
      exposeInMainWorld(key, api) {
        world.global[key] = bridged(api, world, preloadWorld);
      },
    };
    if (this.options.executeInMainWorld) {
      page.contextBridge.executeInMainWorld = ({ func, args = [] }) => {
        // Serialised: the function runs from its source, in the page's world.
        const copies = args.map((arg) => bridged(arg, world, preloadWorld));
        return world.run(`(${func.toString()})`)(...copies);
      };
    }
  }

  send(channel, ...args) {
    if (this.detached) throw new Error('Render frame was disposed before WebFrameMain could be accessed');
    const copies = structuredClone(args);
    const page = this.page;
    this.received.push(copies[0]);
    later(() => {
      for (const listener of page.listeners.get(channel) ?? []) listener({}, ...copies);
    });
  }
}
