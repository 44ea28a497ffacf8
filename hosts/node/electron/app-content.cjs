// What the main process serves when the app does not say: its own local
// content. A CommonJS file, so that electron/main.js and electron/main.cjs
// share it.
'use strict';

// Schemes of the web and of the browser's own pages: never the app's own,
// even where the app intercepts them with a handler of its own.
const foreignSchemes = new Set([
  'http:',
  'https:',
  'ws:',
  'wss:',
  'ftp:',
  'data:',
  'blob:',
  'filesystem:',
  'about:',
  'javascript:',
  'view-source:',
  'chrome:',
  'chrome-error:',
  'chrome-extension:',
  'chrome-untrusted:',
  'devtools:',
]);

// Whether the app handles the scheme itself (protocol.handle or an older
// register…Protocol) in the frame's session: each session has its own handlers.
function handledByApp(scheme, webContents) {
  try {
    return webContents?.session?.protocol?.isProtocolHandled(scheme) === true;
  } catch {
    return false;
  }
}

/**
 * Whether a frame's URL is the app's own local content, what is served
 * without `allow`: a file: page, or a page of a scheme that the app handles
 * in the frame's session (`webContents`; without it, file: only). Anything
 * else is refused, so that a scheme unknown here is never served by default.
 */
function isAppContent(url, webContents) {
  if (typeof url !== 'string' || !URL.canParse(url)) return false;
  const { protocol } = new URL(url);
  if (protocol === 'file:') return true;
  if (foreignSchemes.has(protocol)) return false;
  return handledByApp(protocol.slice(0, -1), webContents);
}

module.exports = { isAppContent };
