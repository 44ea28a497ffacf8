// What the main process serves when the app does not say: its own local
// content. A CommonJS file, so that electron/main.js and electron/main.cjs
// share it.
'use strict';

// Schemes of content that is not the app's own: the web's, and the browser's
// own pages. Anything else (file:, a scheme the app registers) is the app's.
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
  'chrome-extension:',
  'chrome-untrusted:',
  'devtools:',
]);

/** Whether a frame's URL is the app's own local content: what is served without `allow`. */
function isAppContent(url) {
  if (typeof url !== 'string' || !URL.canParse(url)) return false;
  return !foreignSchemes.has(new URL(url).protocol);
}

module.exports = { isAppContent };
