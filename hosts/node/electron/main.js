// The main process's part: serves recognitions to the renderers that ask
// through the channel of electron/preload.cjs. One live recognition per frame;
// the renderer chooses only the language tag, continuous and interimResults,
// and sends start, stop and abort. The helper's path and every other option
// are the app's, given here.
import { SpeechRecognition, eventTypes, resultsData } from '../index.js';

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

const gone = (frame) => !frame || frame.detached === true || frame.isDestroyed?.() === true;

/**
 * Serves SpeechRecognition to renderers over `ipcMain`. Options: `helperPath`
 * (as for SpeechRecognition), `channel`. Returns { close() }, which stops
 * serving and aborts every live recognition.
 */
export function serveSpeechRecognition(ipcMain, options = {}) {
  const channel = options.channel ?? defaultChannel;
  const helperPath = options.helperPath;
  // By frame ("processId:frameId"): { id, contents, recognition, silent }.
  const live = new Map();
  const watched = new WeakSet();

  // The frame is gone: nothing more is sent to it.
  const abortFrame = (key) => {
    const entry = live.get(key);
    if (!entry) return;
    entry.silent = true;
    entry.recognition.abort();
  };
  const abortContents = (contents) => {
    for (const [key, entry] of live) if (entry.contents === contents) abortFrame(key);
  };
  const watch = (contents) => {
    if (watched.has(contents)) return;
    watched.add(contents);
    contents.once('destroyed', () => abortContents(contents));
    contents.on('render-process-gone', () => abortContents(contents));
    // A new document in a frame (not one within the page): a main frame's
    // takes its subframes with it.
    contents.on('did-frame-navigate', (...args) => {
      const [, , , , isMainFrame, processId, frameId] = args;
      if (isMainFrame) abortContents(contents);
      else abortFrame(`${processId}:${frameId}`);
    });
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
    // One live recognition per frame: a new start aborts the one before.
    live.get(key)?.recognition.abort();
    if (!isLanguageTag(message.lang)) {
      send({ type: 'error', error: 'language-not-supported', message: 'not a language tag' });
      send({ type: 'end' });
      return;
    }
    const recognition = new SpeechRecognition({ helperPath });
    recognition.lang = message.lang;
    recognition.continuous = message.continuous === true;
    recognition.interimResults = message.interimResults === true;
    const entry = { id, contents: event.sender, recognition, silent: false };
    for (const type of eventTypes) {
      recognition.addEventListener(type, (dispatched) => {
        if (type === 'end' && live.get(key) === entry) live.delete(key);
        if (!entry.silent) send(eventData(dispatched));
      });
    }
    live.set(key, entry);
    watch(event.sender);
    recognition.start();
  };

  // The page's available() and install(): the helper is asked for the tags
  // (each a language tag, as for a start), one question at a time per frame,
  // so that a page cannot start helpers faster than they answer.
  const questions = new Map();
  const answer = (event, key, message) => {
    const { command, id } = message;
    const frame = event.senderFrame;
    const langs = Array.isArray(message.langs) ? message.langs : null;
    const ask = async () => {
      const tags = langs !== null && langs.every(isLanguageTag) ? langs : [];
      const options = { langs: tags, processLocally: message.processLocally === true, helperPath };
      let reply;
      try {
        reply =
          command === 'available'
            ? { type: 'available', status: await SpeechRecognition.available(options) }
            : { type: 'install', installed: await SpeechRecognition.install(options) };
      } catch {
        // A tag that passes the pattern but is not BCP 47 (such as en_US).
        reply = command === 'available' ? { type: 'available', status: 'unavailable' } : { type: 'install', installed: false };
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
    } else if (command === 'stop' || command === 'abort') {
      const entry = live.get(key);
      if (entry?.id === id) entry.recognition[command]();
    } else if (command === 'available' || command === 'install') {
      answer(event, key, message);
    }
  };
  ipcMain.on(channel, listener);

  return {
    close() {
      ipcMain.removeListener(channel, listener);
      for (const key of live.keys()) abortFrame(key);
    },
  };
}
