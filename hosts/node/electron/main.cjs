// The main process's part for a CommonJS main process: electron/main.js, an
// ES module, loaded with import() (Electron 28 or later). The channel is taken
// at once; messages that come while the module loads wait for it.
'use strict';

const { isAppContent } = require('./app-content.cjs');

const defaultChannel = 'vornic-speech';

let loading = null;

function serveSpeechRecognition(ipcMain, options = {}) {
  const channel = options.channel ?? defaultChannel;
  let server = null;
  let closed = false;
  let listener = null;
  const waiting = [];
  const forward = (...args) => (listener ? listener(...args) : waiting.push(args));
  ipcMain.on(channel, forward);
  // The server takes the channel through this; the messages come through forward.
  const relay = {
    on(_channel, added) {
      listener = added;
    },
    removeListener() {
      listener = null;
    },
  };
  loading ??= import('./main.js');
  loading
    .then((main) => {
      if (closed) return;
      server = main.serveSpeechRecognition(relay, options);
      for (const args of waiting.splice(0)) listener?.(...args);
    })
    .catch((error) => {
      // An option it refuses: as if thrown by the call itself.
      process.nextTick(() => {
        throw error;
      });
    });
  return {
    close() {
      closed = true;
      ipcMain.removeListener(channel, forward);
      server?.close();
    },
  };
}

module.exports = { serveSpeechRecognition, defaultChannel, isAppContent };
