// Electron's renderer side in a real browser engine: Debian's Chromium, headless,
// driven through puppeteer-core. Only Electron's transport is stood in for: a
// preload runs at document start with a `require('electron')` that offers
// contextBridge and ipcRenderer and nothing else (as in a sandboxed preload),
// and ipcRenderer.send reaches a fake ipcMain in this process with a sender and
// a senderFrame shaped as Electron's, whose send() delivers back into the page.
//
// The context bridge is imitated in the page's own world: exposeInMainWorld
// defines a frozen copy, executeInMainWorld runs a function from its source.
import { EventEmitter } from 'node:events';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

/** The browser: VORNIC_CHROMIUM, else Debian's. */
export const chromiumPath = process.env.VORNIC_CHROMIUM || '/usr/bin/chromium';

// Headless as root on a closed network, with nothing of its own running beside the pages.
const chromiumFlags = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** One Chromium with a fresh profile; close() ends it and removes the profile. */
export async function launchChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'vornic-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    userDataDir: profile,
    args: chromiumFlags,
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Electron's ipcMain as far as the server uses it. */
export class FakeIpcMain extends EventEmitter {}

// Runs in the page before any of its scripts: the fake Electron module, then the
// preload with a require() that knows only 'electron'. `sendBinding` is the
// function exposed by puppeteer; the main process delivers through
// globalThis[deliverName].
function preloadRunner(preloadSource, { executeInMainWorld, sendBinding, deliverName }) {
  const listeners = new Map();
  const copy = (value) => {
    if (typeof value === 'function') return (...args) => copy(value(...args.map(copy)));
    if (value === null || typeof value !== 'object') return value;
    const result = Array.isArray(value) ? [] : {};
    for (const [key, item] of Object.entries(value)) result[key] = copy(item);
    return Object.freeze(result);
  };
  const ipcRenderer = {
    send(channel, ...args) {
      globalThis[sendBinding](channel, JSON.stringify(structuredClone(args)));
    },
    on(channel, listener) {
      if (!listeners.has(channel)) listeners.set(channel, []);
      listeners.get(channel).push(listener);
      return ipcRenderer;
    },
  };
  Object.defineProperty(globalThis, deliverName, {
    value: (channel, args) => {
      for (const listener of listeners.get(channel) ?? []) listener({}, ...structuredClone(args));
    },
  });
  const contextBridge = {
    exposeInMainWorld(key, api) {
      Object.defineProperty(globalThis, key, { value: copy(api), enumerable: true });
    },
  };
  if (executeInMainWorld) {
    contextBridge.executeInMainWorld = ({ func, args = [] }) =>
      // Serialised, as Electron does: the function runs from its source.
      copy((0, eval)(`(${func.toString()})`)(...args.map(copy)));
  }
  const electron = { contextBridge, ipcRenderer };
  const require = (name) => {
    if (name === 'electron') return electron;
    throw new Error(`module not found: ${name} (a sandboxed preload can require only electron)`);
  };
  const module = { exports: {} };
  new Function('require', 'module', 'exports', preloadSource)(require, module, module.exports);
}

let lastProcessId = 0;

/**
 * A window: a page of its own with the preload at document start, served by
 * `ipcMain`. Options: `preload` (a file), `executeInMainWorld` (whether the
 * bridge offers it). The result has `page`, `contents` (the webContents that
 * the main process sees as sender) and `errors` (uncaught errors of the page).
 */
export async function openWindow(browser, { ipcMain, preload, executeInMainWorld = true }) {
  const page = await browser.newPage();
  lastProcessId += 1;
  const contents = new BrowserWebContents(page, ipcMain, lastProcessId);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  const sendBinding = '__vornicFakeIpcSend';
  const deliverName = '__vornicFakeIpcDeliver';
  await page.exposeFunction(sendBinding, (channel, json) => contents.receive(channel, JSON.parse(json)));
  contents.deliverName = deliverName;
  const source = readFileSync(preload, 'utf8');
  await page.evaluateOnNewDocument(preloadRunner, source, { executeInMainWorld, sendBinding, deliverName });
  return { page, contents, errors };
}

/** A webContents with its main frame, as the server sees them. */
class BrowserWebContents extends EventEmitter {
  #destroyed = false;
  // Sends to the page one after the other, in order.
  #sending = Promise.resolve();

  constructor(page, ipcMain, processId) {
    super();
    this.page = page;
    this.ipcMain = ipcMain;
    this.processId = processId;
    this.mainFrame = new BrowserFrame(this);
    page.on('framenavigated', (frame) => {
      if (frame !== page.mainFrame()) return;
      // A new document: the old one's frame object is gone, as Electron's detaches.
      this.mainFrame.detached = true;
      this.mainFrame = new BrowserFrame(this);
      this.emit('did-frame-navigate', {}, frame.url(), 200, 'OK', true, processId, 1);
    });
    page.once('close', () => this.destroy());
  }

  isDestroyed() {
    return this.#destroyed;
  }

  destroy() {
    if (this.#destroyed) return;
    this.#destroyed = true;
    this.mainFrame.detached = true;
    this.emit('destroyed');
  }

  receive(channel, args) {
    if (this.#destroyed) return;
    const event = {
      sender: this,
      senderFrame: this.mainFrame,
      processId: this.processId,
      frameId: 1,
    };
    this.ipcMain.emit(channel, event, ...args);
  }

  deliver(channel, args) {
    const { page, deliverName } = this;
    this.#sending = this.#sending
      .then(() => page.evaluate((name, c, a) => globalThis[name]?.(c, a), deliverName, channel, args))
      .catch(() => {
        // The page went away meanwhile.
      });
  }
}

/** Electron's WebFrameMain, as far as the server uses it. */
class BrowserFrame {
  detached = false;

  constructor(contents) {
    this.contents = contents;
    this.url = contents.page.url();
    const parsed = URL.canParse(this.url) ? new URL(this.url) : null;
    // As Electron reports it: a file: frame's origin is "file://".
    this.origin = parsed?.protocol === 'file:' ? 'file://' : parsed?.origin ?? '';
  }

  isDestroyed() {
    return this.detached;
  }

  send(channel, ...args) {
    if (this.detached) throw new Error('Render frame was disposed before WebFrameMain could be accessed');
    this.contents.deliver(channel, structuredClone(args));
  }
}
