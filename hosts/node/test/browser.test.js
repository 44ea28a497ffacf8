// The Electron part in a real browser engine (test/browser/harness.js):
// Debian's Chromium loads the preload at document start and the page class in
// both ways an app does, electron/main.js serves it with the built helper on
// recorded speech (test/speech.js), and page scripts written only against the
// browser's Web Speech API are checked for the events a browser gives, in
// order, and for the words.
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { serveSpeechRecognition } from '../electron/main.js';
import { FakeIpcMain, launchChromium, openWindow } from './browser/harness.js';
import { helper, recordStreams, recording, transcriptOf, wav, withSpeech, wordsInOrder } from './speech.js';

const preloadFile = fileURLToPath(new URL('../electron/default-preload.cjs', import.meta.url));
const pageFile = fileURLToPath(new URL('../electron/page.cjs', import.meta.url));
const expectedWords = transcriptOf(recording);

// The pages, from file: (the app's own content) and over http (a remote page).
const site = mkdtempSync(join(tmpdir(), 'vornic-browser-test-'));
copyFileSync(pageFile, join(site, 'page.cjs'));
let chromium;
let http;
let httpOrigin;

before(async () => {
  chromium = await launchChromium();
  http = createServer(async (request, response) => {
    try {
      const body = await readFile(join(site, new URL(request.url, 'http://x').pathname));
      response.writeHead(200, { 'content-type': 'text/html' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => http.listen(0, '127.0.0.1', resolve));
  httpOrigin = `http://127.0.0.1:${http.address().port}`;
});
after(async () => {
  await chromium?.close();
  http?.close();
  rmSync(site, { recursive: true, force: true });
});

// Records a recognition's events in the page as plain values, with nothing
// but the browser's API: results as their transcripts, errors as their codes.
const recorder = `
  window.seen = [];
  window.record = (recognition) => {
    for (const type of ['start', 'audiostart', 'soundstart', 'speechstart', 'speechend',
      'soundend', 'audioend', 'nomatch']) {
      recognition.addEventListener(type, () => seen.push(type));
    }
    recognition.addEventListener('result', (event) => {
      const results = Array.from(event.results, (result) => ({
        text: result[0].transcript,
        isFinal: result.isFinal,
      }));
      seen.push({ result: results, index: event.resultIndex });
    });
    recognition.addEventListener('error', (event) => seen.push({ error: event.error }));
    recognition.addEventListener('end', () => seen.push('end'));
  };
`;

let pages = 0;
// A page holding `script`; with `pageScript` it loads electron/page.cjs itself
// first, as a page does where the preload cannot define the class.
function pageWith(script, { pageScript = false } = {}) {
  pages += 1;
  const name = `page-${pages}.html`;
  writeFileSync(
    join(site, name),
    `<!doctype html><html lang="en-US"><head><meta charset="utf-8">
     ${pageScript ? '<script src="page.cjs"></script>' : ''}
     <script>${recorder}</script></head>
     <body><button id="start">start</button><button id="stop">stop</button><p id="out"></p>
     <script>${script}</script></body></html>`,
  );
  return name;
}

// A window of the app, served by `server`, on `page` (from file:, or from `origin`).
async function open(ipcMain, page, { pageScript = false, origin } = {}) {
  const window = await openWindow(chromium.browser, {
    ipcMain,
    preload: preloadFile,
    executeInMainWorld: !pageScript,
  });
  const url = origin ? `${origin}/${page}` : pathToFileURL(join(site, page)).href;
  await window.page.goto(url);
  return window;
}

// The user clicks a button of the window, which comes to the front.
async function press(window, selector) {
  await window.page.bringToFront();
  await window.page.click(selector);
}
const seen = (window) => window.page.evaluate(() => window.seen);
// The events up to end, and whatever came in half a second after it.
async function untilEnd(window, timeout) {
  try {
    await window.page.waitForFunction(() => window.seen.includes('end'), { timeout, polling: 50 });
  } catch (error) {
    assert.fail(`no end within ${timeout} ms: ${JSON.stringify(await seen(window))} (${error.message})`);
  }
  await new Promise((resolve) => setTimeout(resolve, 500));
  assert.deepEqual(window.errors, []);
  return seen(window);
}
// Polls a condition in this process for up to 10 seconds.
async function until(condition, what) {
  for (let tries = 0; tries < 100; tries += 1) {
    if (condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`waited in vain for ${what}`);
}
const types = (events) => events.map((event) => (typeof event === 'string' ? event : Object.keys(event)[0]));
const finalsOf = (events) => events.findLast((event) => event.result)?.result.filter((result) => result.isFinal) ?? [];

function serve(options = {}) {
  const ipcMain = new FakeIpcMain();
  const server = serveSpeechRecognition(ipcMain, { helperPath: helper, ...options });
  return { ipcMain, server };
}

const dictation = `
  const SpeechRecognition = window.SpeechRecognition || window.webkitSpeechRecognition;
  const recognition = new SpeechRecognition();
  recognition.continuous = true;
  recognition.interimResults = true;
  recognition.lang = 'en-US';
  let finalTranscript = '';
  recognition.onresult = (event) => {
    let interimTranscript = '';
    for (let i = event.resultIndex; i < event.results.length; ++i) {
      if (event.results[i].isFinal) finalTranscript += event.results[i][0].transcript;
      else interimTranscript += event.results[i][0].transcript;
    }
    document.querySelector('#out').textContent = finalTranscript + interimTranscript;
  };
  record(recognition);
  document.querySelector('#start').onclick = () => recognition.start();
  document.querySelector('#stop').onclick = () => recognition.stop();
`;

test('continuous dictation with interim results: the browser event order, the final phrase, the words', { timeout: 60000 }, async () => {
  const { ipcMain, server } = serve();
  // Opened before the recording plays: a slow start of the page costs no words.
  const window = await open(ipcMain, pageWith(dictation));
  try {
    // Chromium's own class is replaced by the package's.
    assert.equal(await window.page.evaluate(() => /native code/.test(String(webkitSpeechRecognition))), false);
    await withSpeech(['silence:0.5', wav(recording), 'silence:3'], async () => {
      // The recording (0.5 s of silence and 3 s of speech) has played by then.
      const played = Date.now() + 4000;
      await press(window, '#start');
      // The user presses stop once the sentence has been spoken and is final
      // (a loaded machine may make a final of its first words already).
      await window.page.waitForFunction(() => seen.some((e) => e.result?.some((r) => r.isFinal)), { timeout: 30000, polling: 50 });
      await new Promise((resolve) => setTimeout(resolve, Math.max(0, played - Date.now())));
      await press(window, '#stop');
      const events = await untilEnd(window, 15000);
      const shown = JSON.stringify(events);
      const first = events.findIndex((event) => event.result);
      assert.deepEqual(events.slice(0, first), ['start', 'audiostart', 'soundstart', 'speechstart'], shown);
      assert.deepEqual(events.slice(-3), ['soundend', 'audioend', 'end'], shown);
      assert.ok(events.filter((event) => event.result?.at(-1).isFinal === false).length >= 2, `interim results: ${shown}`);
      events.forEach((event, i) => {
        if (event.result?.at(-1).isFinal) assert.equal(events[i - 1], 'speechend', shown);
      });
      const finals = finalsOf(events);
      const text = finals.map((result) => result.text).join('');
      assert.ok(wordsInOrder(text, expectedWords) * 2 >= expectedWords.length, `"${text}" for "${expectedWords.join(' ')}"`);
      assert.equal(await window.page.$eval('#out', (element) => element.textContent), text);
    });
  } finally {
    await window.page.close();
    server.close();
  }
});

test('the one-shot pattern (page.cjs loaded by the page), stop() on speechend: one final, then end', { timeout: 60000 }, async () => {
  const { ipcMain, server } = serve();
  // Opened before the recording plays: a slow start of the page costs no words.
  const window = await open(
    ipcMain,
    pageWith(
      `const recognition = new webkitSpeechRecognition();
       recognition.lang = 'en-US';
       recognition.interimResults = false;
       recognition.maxAlternatives = 1;
       recognition.onresult = (event) => {
         document.querySelector('#out').textContent = event.results[0][0].transcript;
       };
       recognition.onspeechend = () => recognition.stop();
       record(recognition);
       document.querySelector('#start').onclick = () => recognition.start();`,
      { pageScript: true },
    ),
    { pageScript: true },
  );
  try {
    await withSpeech(['silence:0.5', wav(recording), 'silence:3', wav(recording)], async () => {
      await press(window, '#start');
      const events = await untilEnd(window, 30000);
      const shown = JSON.stringify(events);
      assert.deepEqual(
        types(events),
        ['start', 'audiostart', 'soundstart', 'speechstart', 'speechend', 'result', 'soundend', 'audioend', 'end'],
        shown,
      );
      const text = await window.page.$eval('#out', (element) => element.textContent);
      assert.ok(wordsInOrder(text, expectedWords) * 2 >= expectedWords.length, `"${text}" for "${expectedWords.join(' ')}"`);
    });
  } finally {
    await window.page.close();
    server.close();
  }
});

test('abort() mid-sentence: "aborted" and one end, no result after it; errors and InvalidStateError', { timeout: 60000 }, async () => {
  const { ipcMain, server } = serve();
  await withSpeech(['silence:0.5', wav(recording)], async () => {
    const window = await open(
      ipcMain,
      pageWith(
        `const recognition = new SpeechRecognition();
         recognition.lang = 'en-US';
         recognition.interimResults = true;
         record(recognition);
         recognition.onresult = () => recognition.abort();
         recognition.start();
         try { recognition.start(); } catch (error) { seen.push(error.name); }`,
      ),
    );
    try {
      const events = await untilEnd(window, 30000);
      const shown = JSON.stringify(events);
      assert.equal(events[0], 'InvalidStateError', shown);
      const first = events.findIndex((event) => event.result);
      assert.deepEqual(events.slice(first + 1), ['speechend', 'soundend', 'audioend', { error: 'aborted' }, 'end'], shown);
    } finally {
      await window.page.close();
    }
    for (const [lang, expected] of [
      ['xx-YY', ['start', { error: 'language-not-supported' }, 'end']],
      ['en US', [{ error: 'language-not-supported' }, 'end']],
    ]) {
      const errorWindow = await open(
        ipcMain,
        pageWith(
          `const recognition = new SpeechRecognition();
           recognition.lang = ${JSON.stringify(lang)};
           record(recognition);
           recognition.start();`,
        ),
      );
      try {
        assert.deepEqual(await untilEnd(errorWindow, 15000), expected, lang);
      } finally {
        await errorWindow.page.close();
      }
    }
    server.close();
  });
});

// Nobody speaks: the recognition ends by itself, as in a browser, with the
// microphone closed. A shorter wait than the default keeps the test quick.
for (const continuous of [false, true]) {
  test(`no words after start() (continuous ${continuous}): "no-speech", end, the microphone closed`, { timeout: 30000 }, async () => {
    const { ipcMain, server } = serve({ noSpeechTimeout: 2500 });
    await withSpeech(['silence:1'], async (soundServer) => {
      const window = await open(
        ipcMain,
        pageWith(
          `const recognition = new SpeechRecognition();
           recognition.continuous = ${continuous};
           record(recognition);
           recognition.start();`,
        ),
      );
      try {
        assert.deepEqual(await untilEnd(window, 15000), ['start', { error: 'no-speech' }, 'end']);
        assert.equal(recordStreams(soundServer), 0);
      } finally {
        await window.page.close();
        server.close();
      }
    });
  });
}

test("a page put in Chromium's back/forward cache mid-recognition: ended before it sleeps, restored able to start", { timeout: 30000 }, async () => {
  // Only http pages go into the cache: the app allows this one.
  const { ipcMain, server } = serve({ allow: () => true });
  const page = pageWith(
    `const recognition = new SpeechRecognition();
     recognition.continuous = true;
     record(recognition);
     addEventListener('pageshow', (event) => seen.push('pageshow ' + event.persisted));
     document.querySelector('#start').onclick = () => recognition.start();`,
  );
  const elsewhere = pageWith('');
  await withSpeech(['silence:1'], async (soundServer) => {
    const window = await open(ipcMain, page, { origin: httpOrigin });
    try {
      await press(window, '#start');
      await until(() => recordStreams(soundServer) === 1, 'the helper capturing');
      await window.page.goto(`${httpOrigin}/${elsewhere}`);
      await window.page.goBack();
      const restored = await seen(window);
      assert.deepEqual(restored, ['pageshow false', 'start', { error: 'aborted' }, 'end', 'pageshow true']);
      await until(() => recordStreams(soundServer) === 0, "the helper's end");
      await press(window, '#start');
      await window.page.waitForFunction(() => seen.filter((e) => e === 'start').length === 2, { timeout: 10000, polling: 50 });
      assert.deepEqual(window.errors, []);
    } finally {
      await window.page.close();
      server.close();
    }
  });
});

test('a remote page is refused unless the app allows it; the page class keeps its channel', { timeout: 30000 }, async () => {
  const script = `
    let taken = 'no';
    try {
      vornicSpeech.listen(() => {});
      taken = 'yes';
    } catch {
      // The class holds the channel.
    }
    seen.push('listen: ' + taken);
    const recognition = new SpeechRecognition();
    record(recognition);
    document.querySelector('#start').onclick = () => recognition.start();
    document.querySelector('#stop').onclick = () => recognition.abort();`;
  const page = pageWith(script);
  await withSpeech(['silence:1'], async (soundServer) => {
    // By default only the app's own content is served.
    const refusing = serve();
    const refused = await open(refusing.ipcMain, page, { origin: httpOrigin });
    try {
      await press(refused, '#start');
      assert.deepEqual(await untilEnd(refused, 10000), ['listen: no', { error: 'not-allowed' }, 'end']);
      assert.equal(recordStreams(soundServer), 0);
    } finally {
      await refused.page.close();
      refusing.server.close();
    }
    // The app allows its development server, answering later.
    const asked = [];
    const allowing = serve({
      allow: async ({ url, origin }) => {
        asked.push({ url, origin });
        await new Promise((resolve) => setTimeout(resolve, 100));
        return origin === httpOrigin;
      },
    });
    const allowed = await open(allowing.ipcMain, page, { origin: httpOrigin });
    try {
      await press(allowed, '#start');
      await allowed.page.waitForFunction(() => seen.includes('start'), { timeout: 10000, polling: 50 });
      await press(allowed, '#stop');
      assert.deepEqual(await untilEnd(allowed, 10000), ['listen: no', 'start', { error: 'aborted' }, 'end']);
      assert.deepEqual(asked, [{ url: `${httpOrigin}/${page}`, origin: httpOrigin }]);
    } finally {
      await allowed.page.close();
      allowing.server.close();
    }
  });
});

test("one recognition at a time: a second window's start aborts the first; close() ends the rest", { timeout: 30000 }, async () => {
  const { ipcMain, server } = serve();
  const page = pageWith(
    `const recognition = new SpeechRecognition();
     recognition.continuous = true;
     record(recognition);
     document.querySelector('#start').onclick = () => recognition.start();`,
  );
  await withSpeech(['silence:1'], async () => {
    const first = await open(ipcMain, page);
    const second = await open(ipcMain, page);
    try {
      await press(first, '#start');
      await first.page.waitForFunction(() => seen.includes('start'), { timeout: 10000, polling: 50 });
      await press(second, '#start');
      assert.deepEqual(await untilEnd(first, 10000), ['start', { error: 'aborted' }, 'end']);
      await second.page.waitForFunction(() => seen.includes('start'), { timeout: 10000, polling: 50 });
      // The app stops serving: its pages get their endings.
      server.close();
      assert.deepEqual(await untilEnd(second, 10000), ['start', { error: 'aborted' }, 'end']);
    } finally {
      await first.page.close();
      await second.page.close();
      server.close();
    }
  });
});
