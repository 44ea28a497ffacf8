// The page's classes against the table of the Web Speech API draft's members
// (test/idl-table.js) in a real browser engine, Debian's Chromium, loaded both
// ways an app loads them: defined by the preload (electron/default-preload.cjs
// through the bridge's executeInMainWorld, test/browser/harness.js), and
// electron/page.cjs loaded by a blank page as a classic script. A main process
// stand-in answers a start with one final result. The binding's rules are
// checked by the same function as in Node (test/idl-checks.js).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { FakeIpcMain, launchChromium, openWindow } from './browser/harness.js';
import { checkInterfaces } from './idl-checks.js';
import { interfaces } from './idl-table.js';

const pageSource = readFileSync(new URL('../electron/page.cjs', import.meta.url), 'utf8');
const preloadFile = fileURLToPath(new URL('../electron/default-preload.cjs', import.meta.url));

// What the main process answers a start with, for a helper that heard "hello world".
const heard = [
  { type: 'start' },
  {
    type: 'result',
    resultIndex: 0,
    results: [{ isFinal: true, alternatives: [{ transcript: 'hello world', confidence: 1 }] }],
  },
  { type: 'end' },
];

let chromium;
before(async () => {
  chromium = await launchChromium();
});
after(async () => {
  await chromium?.close();
});

// The preload's channel as the page sees it, answering a start with `answers`.
function channel(answers) {
  let deliver = () => {};
  window.vornicSpeech = Object.freeze({
    send(message) {
      if (message.command !== 'start') return;
      setTimeout(() => {
        for (const answer of answers) deliver({ id: message.id, ...answer });
      });
    },
    listen(callback) {
      deliver = callback;
    },
  });
}

// A page with the classes, loaded `how`; the main process is a stand-in
// that answers every start as `channel` does.
async function pageWithClasses(how) {
  if (how === 'page.cjs loaded by the page') {
    const page = await chromium.browser.newPage();
    await page.goto('about:blank');
    await page.evaluate(channel, heard);
    await page.addScriptTag({ content: pageSource });
    return page;
  }
  const ipcMain = new FakeIpcMain();
  ipcMain.on('vornic-speech', (event, message) => {
    if (message?.command !== 'start') return;
    for (const answer of heard) event.senderFrame.send('vornic-speech', { id: message.id, ...answer });
  });
  const { page } = await openWindow(chromium.browser, { ipcMain, preload: preloadFile, executeInMainWorld: true });
  await page.goto('about:blank');
  return page;
}

// An object of each interface, as page code gets it: results from a
// recognition's result event, an error from a start with phrases.
async function pageInstances() {
  const run = (recognition) =>
    new Promise((resolve) => {
      const seen = {};
      recognition.addEventListener('result', (event) => (seen.result = event));
      recognition.addEventListener('error', (event) => (seen.error = event));
      recognition.addEventListener('end', () => resolve(seen));
      recognition.start();
    });
  const { result } = await run(new SpeechRecognition());
  const withPhrases = new SpeechRecognition();
  withPhrases.phrases = [new SpeechRecognitionPhrase('azure')];
  const { error } = await run(withPhrases);
  const grammars = new SpeechGrammarList();
  grammars.addFromString('#JSGF V1.0; grammar colors; public <color> = red | blue;', 1);
  window.conformanceInstances = {
    SpeechRecognition: new SpeechRecognition(),
    SpeechRecognitionErrorEvent: error,
    SpeechRecognitionAlternative: result.results[0][0],
    SpeechRecognitionResult: result.results[0],
    SpeechRecognitionResultList: result.results,
    SpeechRecognitionEvent: result,
    SpeechGrammar: grammars.item(0),
    SpeechGrammarList: grammars,
    SpeechRecognitionPhrase: new SpeechRecognitionPhrase('azure', 5),
  };
}

for (const how of ['defined by the preload', 'page.cjs loaded by the page']) {
  test(`every interface of the page as the Web IDL binding of the draft shapes it (Chromium, ${how})`, async () => {
    const page = await pageWithClasses(how);
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    try {
      await page.evaluate(pageInstances);
      const names = [...interfaces.map((row) => row.name), 'Event', 'EventTarget'];
      const results = await page.evaluate(
        async (source, table, names) => {
          const check = (0, eval)(`(${source})`);
          const classes = Object.fromEntries(names.map((name) => [name, globalThis[name]]));
          return check({ classes, instances: window.conformanceInstances, table });
        },
        checkInterfaces.toString(),
        interfaces,
        names,
      );
      const failed = results.filter((result) => !result.ok);
      for (const row of interfaces) {
        assert.ok(
          results.some((result) => result.check.startsWith(`${row.name}:`)),
          `no check of ${row.name}`,
        );
      }
      assert.deepEqual(
        failed.map(({ check, detail }) => `${check}: ${detail}`),
        [],
        `${failed.length} of ${results.length} checks failed`,
      );
      assert.deepEqual(errors, []);
    } finally {
      await page.close();
    }
  });
}

test('start(audioTrack) in the page: checked as the draft asks, then "audio-capture" (the helper takes no track)', async () => {
  const page = await chromium.browser.newPage();
  try {
    await page.goto('about:blank');
    await page.evaluate(channel, heard);
    await page.addScriptTag({ content: pageSource });
    const outcome = await page.evaluate(async () => {
      const thrown = (body) => {
        try {
          body();
          return 'nothing';
        } catch (error) {
          return error.name;
        }
      };
      const audio = new AudioContext().createMediaStreamDestination().stream.getAudioTracks()[0];
      const canvas = document.createElement('canvas');
      const video = canvas.captureStream().getVideoTracks()[0];
      const ended = audio.clone();
      ended.stop();
      const recognition = new SpeechRecognition();
      const refusals = [
        thrown(() => recognition.start(5)),
        thrown(() => recognition.start(undefined)),
        thrown(() => recognition.start(video)),
        thrown(() => recognition.start(ended)),
      ];
      const seen = [];
      const done = new Promise((resolve) => recognition.addEventListener('end', resolve));
      recognition.onerror = (event) => seen.push(`${event.error}: ${event.message}`);
      recognition.onstart = () => seen.push('start');
      recognition.start(audio);
      await done;
      return { refusals, seen };
    });
    assert.deepEqual(outcome.refusals, ['TypeError', 'TypeError', 'InvalidStateError', 'InvalidStateError']);
    assert.deepEqual(outcome.seen, [
      'audio-capture: the speech helper captures the default microphone, not a MediaStreamTrack',
    ]);
  } finally {
    await page.close();
  }
});
