// The preload's part: a small plain-data channel to the main process, exposed
// in the page's world through the context bridge, and SpeechRecognition
// defined in that world on top of it (electron/page.cjs).
//
// The bridge copies and freezes what crosses it: a class, its setters and an
// EventTarget would arrive as frozen plain objects. So only two functions
// cross, taking and giving plain data; the class lives in the page's world.
'use strict';

const { installSpeechRecognition } = require('./page.cjs');

const defaultChannel = 'vornic-speech';
const defaultKey = 'vornicSpeech';

/**
 * Call from the preload script with Electron's contextBridge and ipcRenderer.
 * Returns true when SpeechRecognition was defined in the page's world here,
 * false when the page must load electron/page.cjs itself (an Electron without
 * contextBridge.executeInMainWorld).
 */
function exposeSpeechRecognition({ contextBridge, ipcRenderer }, options = {}) {
  const channel = options.channel ?? defaultChannel;
  const key = options.key ?? defaultKey;
  let deliver = null;
  ipcRenderer.on(channel, (_event, message) => deliver?.(message));
  contextBridge.exposeInMainWorld(key, {
    send(message) {
      ipcRenderer.send(channel, message);
    },
    listen(callback) {
      deliver = callback;
    },
  });
  if (typeof contextBridge.executeInMainWorld !== 'function') return false;
  return contextBridge.executeInMainWorld({ func: installSpeechRecognition, args: [key] }) === true;
}

module.exports = { exposeSpeechRecognition, defaultChannel, defaultKey };
