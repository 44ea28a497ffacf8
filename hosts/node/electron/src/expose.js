// The preload's part: a small plain-data channel to the main process, exposed
// in the page's world through the context bridge, and SpeechRecognition
// defined in that world on top of it (installSpeechRecognition, which
// tools/build-electron.js puts beside this in electron/preload.cjs and
// electron/default-preload.cjs).
//
// The bridge copies and freezes what crosses it: a class, its setters and an
// EventTarget would arrive as frozen plain objects. So only two functions
// cross, taking and giving plain data; the class lives in the page's world.

export const defaultChannel = 'vornic-speech';
export const defaultKey = 'vornicSpeech';

/**
 * Call from the preload script with Electron's contextBridge and ipcRenderer.
 * Returns true when SpeechRecognition was defined in the page's world here,
 * false when the page must load electron/page.cjs itself (an Electron without
 * contextBridge.executeInMainWorld).
 */
export function exposeSpeechRecognition({ contextBridge, ipcRenderer }, options = {}) {
  const channel = options.channel ?? defaultChannel;
  const key = options.key ?? defaultKey;
  let deliver = null;
  ipcRenderer.on(channel, (_event, message) => deliver?.(message));
  contextBridge.exposeInMainWorld(key, {
    send(message) {
      ipcRenderer.send(channel, message);
    },
    // One listener, the page class's, which takes it first: no other script
    // can take the class's events from it.
    listen(callback) {
      if (deliver !== null) throw new Error('the speech channel already has its listener');
      if (typeof callback !== 'function') throw new TypeError('the listener must be a function');
      deliver = callback;
    },
  });
  if (typeof contextBridge.executeInMainWorld !== 'function') return false;
  return contextBridge.executeInMainWorld({ func: installSpeechRecognition, args: [key] }) === true;
}
