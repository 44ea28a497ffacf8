// The main process's part: serves recognitions to the renderers that ask
// through the channel of the preload (electron/preload.cjs). A frame is served
// only when the app allows it (by default its own local content); one
// recognition at a time, as in Chromium, unless the app asks for more; the
// renderer chooses only the language tag, continuous and interimResults, and
// sends start, stop and abort. The helper's path and every other option are
// the app's, given here.
import { SpeechRecognition, eventTypes, resultsData } from '../index.js';
import { isAppContent } from './app-content.cjs';

export { isAppContent };

export const defaultChannel = 'vornic-speech';

// A short tag of letters and digits in pieces joined by "-" or "_".
const tagPattern = /^[A-Za-z0-9]{1,8}(?:[-_][A-Za-z0-9]{1,8}){0,7}$/;
const maxTagLength = 35;

export function isLanguageTag(value) {
  return typeof value === 'string' && value.length <= maxTagLength && tagPattern.test(value);
}

// An event as plain data for the page's world.
function eventData(event) {
  const data = { type: event.type };
  if (event.type === 'result' || event.type === 'nomatch') {
    data.resultIndex = event.resultIndex;
    data.results = resultsData(event.results);
  } else if (event.type === 'error') {
    data.error = event.error;
    data.message = event.message;
  } else if (event.type === 'warning') {
    data.message = event.message;
  }
  return data;
}

// What `allow` is told of the frame that asks.
function requestOf(event) {
  const frame = event.senderFrame;
  const url = frame.url ?? '';
  let origin = frame.origin;
  if (typeof origin !== 'string') origin = URL.canParse(url) ? new URL(url).origin : '';
  return { url, origin, webContents: event.sender, frame };
}

const gone = (frame) => !frame || frame.detached === true || frame.isDestroyed?.() === true;

// Each recognition is a helper process capturing the microphone (about 110 MB
// and a third of a core on Linux): an app may run several, not any number.
const recognitionsLimit = 16;

/**
 * Serves SpeechRecognition to renderers over `ipcMain`. Options: `helperPath`
 * and `noSpeechTimeout` (as for SpeechRecognition), `channel`, `allow`
 * (({ url, origin, webContents, frame }) => boolean or a promise of one; by
 * default isAppContent(url, webContents)), `maxRecognitions` (live at once: 1, the
 * default, to 16).
 * Returns { close() }, which stops serving and aborts every recognition.
 */
export function serveSpeechRecognition(ipcMain, options = {}) {
  const channel = options.channel ?? defaultChannel;
  const { helperPath, noSpeechTimeout } = options;
  const allow = options.allow ?? (({ url, webContents }) => isAppContent(url, webContents));
  if (typeof allow !== 'function') throw new TypeError('allow must be a function');
  const maxRecognitions = options.maxRecognitions ?? 1;
  if (!Number.isInteger(maxRecognitions) || maxRecognitions < 1 || maxRecognitions > recognitionsLimit) {
    throw new RangeError(`maxRecognitions must be an integer from 1 to ${recognitionsLimit}`);
  }
  // Checked here rather than at the first start.
  new SpeechRecognition({ helperPath, noSpeechTimeout });
  // By frame ("processId:frameId"), in the order started: { id, contents, send,
  // recognition (null while the app is asked), ended, silent }.
  const live = new Map();
  // The listeners on each webContents served, removed by close() (or when it is destroyed).
  const watched = new Map();

  // Ends a recognition: its helper's run is aborted, or, while the app is still
  // asked, the page gets its endings here. `silent`: the frame is gone, nothing
  // more is sent to it.
  const abortEntry = (key, entry, silent) => {
    if (silent) entry.silent = true;
    if (entry.recognition) {
      entry.recognition.abort();
    } else if (!entry.ended) {
      entry.ended = true;
      if (live.get(key) === entry) live.delete(key);
      if (!entry.silent) {
        entry.send({ type: 'error', error: 'aborted', message: 'recognition was aborted' });
        entry.send({ type: 'end' });
      }
    }
  };
  const abortFrame = (key) => {
    const entry = live.get(key);
    if (entry) abortEntry(key, entry, true);
  };
  const abortContents = (contents) => {
    for (const [key, entry] of live) if (entry.contents === contents) abortFrame(key);
  };
  const watch = (contents) => {
    if (watched.has(contents)) return;
    const listeners = {
      destroyed: () => {
        unwatch(contents);
        abortContents(contents);
      },
      'render-process-gone': () => abortContents(contents),
      // A new document in a frame (not one within the page): a main frame's
      // takes its subframes with it.
      'did-frame-navigate': (...args) => {
        const [, , , , isMainFrame, processId, frameId] = args;
        if (isMainFrame) abortContents(contents);
        else abortFrame(`${processId}:${frameId}`);
      },
    };
    watched.set(contents, listeners);
    for (const [name, listener] of Object.entries(listeners)) contents.on(name, listener);
  };
  const unwatch = (contents) => {
    for (const [name, listener] of Object.entries(watched.get(contents) ?? {})) {
      contents.removeListener(name, listener);
    }
    watched.delete(contents);
  };

  // Chromium runs one recognition at a time: a new one aborts the oldest
  // that would pass the limit.
  const makeRoom = () => {
    const running = [...live].filter(([, entry]) => entry.recognition && !entry.ended);
    for (const [key, entry] of running.slice(0, Math.max(0, running.length - maxRecognitions + 1))) {
      abortEntry(key, entry, false);
    }
  };

  const run = (key, entry, message) => {
    const recognition = new SpeechRecognition({ helperPath, noSpeechTimeout });
    recognition.lang = message.lang;
    recognition.continuous = message.continuous === true;
    recognition.interimResults = message.interimResults === true;
    for (const type of eventTypes) {
      recognition.addEventListener(type, (dispatched) => {
        if (type === 'end') {
          entry.ended = true;
          if (live.get(key) === entry) live.delete(key);
        }
        if (!entry.silent) entry.send(eventData(dispatched));
      });
    }
    makeRoom();
    entry.recognition = recognition;
    recognition.start();
    if (entry.stopRequested) recognition.stop();
  };

  const start = (event, key, message) => {
    const { id } = message;
    const frame = event.senderFrame;
    const send = (data) => {
      if (gone(frame) || event.sender.isDestroyed()) return;
      try {
        frame.send(channel, { id, ...data });
      } catch {
        // Disposed between the check and the send.
      }
    };
    const refuse = (error, text) => {
      send({ type: 'error', error, message: text });
      send({ type: 'end' });
    };
    // One live recognition per frame: a new start aborts the one before.
    const before = live.get(key);
    if (before) abortEntry(key, before, false);
    if (!isLanguageTag(message.lang)) {
      refuse('language-not-supported', 'not a language tag');
      return;
    }
    const entry = { id, contents: event.sender, send, recognition: null, ended: false, silent: false };
    live.set(key, entry);
    watch(event.sender);
    const answer = (allowed) => {
      if (entry.ended || live.get(key) !== entry) return;
      if (allowed === true && !gone(frame) && !event.sender.isDestroyed()) {
        run(key, entry, message);
      } else {
        entry.ended = true;
        live.delete(key);
        refuse('not-allowed', 'the app does not allow speech recognition here');
      }
    };
    let allowed;
    try {
      allowed = allow(requestOf(event));
    } catch {
      allowed = false;
    }
    if (allowed !== null && typeof allowed?.then === 'function') {
      Promise.resolve(allowed).then(answer, () => answer(false));
    } else {
      answer(allowed);
    }
  };

  // The page's available() and install(): for a frame that the app allows,
  // the helper is asked for the tags (each a language tag, as for a start),
  // one question at a time per frame, so that a page cannot start helpers
  // faster than they answer. Other frames are told "unavailable".
  const questions = new Map();
  const frameAllowed = async (event) => {
    try {
      return (await allow(requestOf(event))) === true;
    } catch {
      return false;
    }
  };
  const answer = (event, key, message) => {
    const { command, id } = message;
    const frame = event.senderFrame;
    const langs = Array.isArray(message.langs) ? message.langs : null;
    const ask = async () => {
      const permitted = await frameAllowed(event);
      const tags = permitted && langs !== null && langs.every(isLanguageTag) ? langs : [];
      const options = { langs: tags, processLocally: message.processLocally === true, helperPath };
      let reply;
      try {
        reply =
          command === 'available'
            ? { type: 'available', status: await SpeechRecognition.available(options) }
            : { type: 'install', installed: await SpeechRecognition.install(options) };
      } catch {
        // A tag that passes the pattern but is not BCP 47 (such as en_US).
        reply = { type: command };
        if (command === 'available') reply.status = 'unavailable';
        else reply.installed = false;
      }
      if (gone(frame) || event.sender.isDestroyed()) return;
      try {
        frame.send(channel, { id, ...reply });
      } catch {
        // Disposed between the check and the send.
      }
    };
    const asked = (questions.get(key) ?? Promise.resolve()).then(ask);
    questions.set(key, asked);
    asked.then(() => questions.get(key) === asked && questions.delete(key));
  };

  const listener = (event, message) => {
    if (!event.sender || event.sender.isDestroyed() || gone(event.senderFrame)) return;
    if (message === null || typeof message !== 'object') return;
    const { command, id } = message;
    if (!Number.isSafeInteger(id) || id <= 0) return;
    const key = `${event.processId}:${event.frameId}`;
    if (command === 'start') {
      start(event, key, message);
      return;
    }
    if (command === 'available' || command === 'install') {
      answer(event, key, message);
      return;
    }
    const entry = live.get(key);
    if (entry?.id !== id) return;
    if (command === 'abort') abortEntry(key, entry, false);
    else if (command === 'stop' && entry.recognition) entry.recognition.stop();
    // Stopped while the app is asked: stopped once it has started.
    else if (command === 'stop') entry.stopRequested = true;
  };
  ipcMain.on(channel, listener);

  return {
    close() {
      ipcMain.removeListener(channel, listener);
      // The pages still get their endings.
      for (const [key, entry] of live) abortEntry(key, entry, false);
      for (const contents of [...watched.keys()]) unwatch(contents);
    },
  };
}
