// The Electron part over fakes of ipcMain, ipcRenderer and contextBridge
// (test/electron-fakes.js) and the fake helper: the page-side class, the
// plain-data channel, and the main process's serving of frames.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, afterEach, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { isLanguageTag, serveSpeechRecognition } from '../electron/main.js';
import { SpeechRecognition, eventTypes } from '../index.js';
import { FakeIpcMain, FakeWebContents } from './electron-fakes.js';

const require = createRequire(import.meta.url);
const { exposeSpeechRecognition } = require('../electron/preload.cjs');
const commonJsMain = require('../electron/main.cjs');

const fakeHelper = fileURLToPath(new URL('./fake-helper.js', import.meta.url));
const pageScript = fileURLToPath(new URL('../electron/page.cjs', import.meta.url));
const exampleScript = fileURLToPath(new URL('../examples/electron-renderer.js', import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), 'vornic-electron-test-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

let logs = 0;
let server = null;
afterEach(() => {
  server?.close();
  server = null;
  delete process.env.FAKE_HELPER_SCRIPT;
});

// The fake helper's log for this test: a reader.
function freshLog() {
  const path = join(scratch, `log-${++logs}`);
  process.env.FAKE_HELPER_LOG = path;
  return () =>
    (existsSync(path) ? readFileSync(path, 'utf8') : '')
      .split('\n')
      .filter(Boolean)
      .map((line) => JSON.parse(line));
}

// A served window with one frame (more with `frames`), its preload run, and
// the class defined in each page's world by the preload or by page.cjs.
function window({ script, executeInMainWorld = true, frames = 1, serve = {}, main = serveSpeechRecognition } = {}) {
  if (script) process.env.FAKE_HELPER_SCRIPT = script;
  const ipcMain = new FakeIpcMain();
  server = main(ipcMain, { helperPath: fakeHelper, ...serve });
  const contents = new FakeWebContents(ipcMain);
  for (let i = 0; i < frames; i += 1) contents.addFrame({ executeInMainWorld });
  for (const frame of contents.frames) preload(frame);
  return { contents, frame: contents.frames[0], world: contents.frames[0].page.world };
}

function preload(frame) {
  const installed = exposeSpeechRecognition(frame.page);
  assert.equal(installed, frame.options.executeInMainWorld);
  if (!installed) frame.page.world.run(readFileSync(pageScript, 'utf8'));
}

const until = async (condition, what) => {
  for (let tries = 0; tries < 200; tries += 1) {
    if (condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
  assert.fail(`waited in vain for ${what}`);
};

// Runs `setup` in the page's world with a new SpeechRecognition as
// `recognition`; its events are recorded in the page as plain values, results
// as their transcripts ("…" marks an open one).
async function recordInPage(world, setup, { name = 'recognition' } = {}) {
  let ended;
  const done = new Promise((resolve) => (ended = resolve));
  world.global[`${name}Ended`] = ended;
  world.run(`
    globalThis.${name} = new SpeechRecognition();
    globalThis.${name}Seen = [];
    {
      const seen = globalThis.${name}Seen;
      const recognition = globalThis.${name};
      for (const type of ['start', 'audiostart', 'soundstart', 'speechstart', 'speechend',
        'soundend', 'audioend', 'nomatch', 'warning']) {
        recognition.addEventListener(type, () => seen.push(type));
      }
      recognition.onresult = (event) => {
        if (!(event.results instanceof SpeechRecognitionResultList)) throw new Error('not a result list');
        seen.push([...event.results].map((r) => r[0].transcript + (r.isFinal ? '' : '…')));
      };
      recognition.onerror = (event) => seen.push('error ' + event.error);
      recognition.onend = () => {
        seen.push('end');
        setTimeout(() => globalThis.${name}Ended(), 100);
      };
      ${setup}
    }
  `);
  await done;
  return JSON.parse(JSON.stringify(world.global[`${name}Seen`]));
}

for (const executeInMainWorld of [true, false]) {
  const how = executeInMainWorld ? 'injected by the preload' : 'loaded by the page (page.cjs)';
  test(`the example renderer script, written for the browser, gets finals phrase by phrase (${how})`, async () => {
    const { world } = window({ script: 'phrases', executeInMainWorld });
    freshLog();
    world.run(readFileSync(exampleScript, 'utf8'));
    const output = world.element('#transcript');
    world.element('#start').onclick();
    await until(() => output.textContent.includes('how are you'), 'the second phrase');
    world.element('#stop').onclick();
    await until(() => world.element('#status').textContent === 'done', 'the end');
    // The first phrase final, the second still being spoken after it, then final too.
    assert.ok(output.written.includes('hello world'), JSON.stringify(output.written));
    assert.ok(output.written.includes('hello world how are you'), JSON.stringify(output.written));
    assert.equal(output.textContent, 'hello world how are you today');
  });
}

// page.cjs keeps its own copy of the list, since it cannot import: it must not drift from the
// package's, which main forwards.
test('the page-side object has a handler property for each of the package event types, no other', () => {
  const { world } = window({ executeInMainWorld: false });
  const handlers = world.run(`Object.keys(SpeechRecognition.prototype).filter((name) => name.startsWith('on'))`);
  assert.deepEqual([...handlers].sort(), eventTypes.map((type) => `on${type}`).sort());
});

// The page's class is written apart from the Node one (it talks to the main process, not to
// a helper): the two must offer the same members.
test('the page-side class has the members of the Node class', () => {
  const { world } = window({ executeInMainWorld: false });
  const members = (prototype) => Object.getOwnPropertyNames(prototype).sort();
  const page = JSON.parse(world.run('JSON.stringify(Object.getOwnPropertyNames(SpeechRecognition.prototype))'));
  assert.deepEqual(page.sort(), members(SpeechRecognition.prototype));
});

test('the page-side object: browser names, the event sequence, continuous false, InvalidStateError', async () => {
  const { world } = window({ script: 'phrases' });
  freshLog();
  assert.equal(world.run('webkitSpeechRecognition === SpeechRecognition'), true);
  assert.equal(world.run('webkitSpeechGrammarList === SpeechGrammarList'), true);
  // Defined in the page's world, not a frozen copy from the bridge.
  assert.equal(world.run('Object.isFrozen(SpeechRecognition.prototype)'), false);
  const seen = await recordInPage(
    world,
    `recognition.start();
     try { recognition.start(); } catch (error) { seen.push(error.name); }`,
  );
  assert.deepEqual(seen, [
    'InvalidStateError',
    'start',
    'audiostart',
    'soundstart',
    'speechstart',
    'speechend',
    ['hello world'],
    'soundend',
    'audioend',
    'end',
  ]);
});

test('results cross the channel as plain data and reach the page as the Web API objects', async () => {
  const { world } = window({ script: 'phrases' });
  freshLog();
  const seen = await recordInPage(
    world,
    `recognition.interimResults = false;
     recognition.addEventListener('result', (event) => {
       const { results } = event;
       seen.push([
         results instanceof SpeechRecognitionResultList,
         Object.prototype.toString.call(results[0]),
         Object.keys(results[0][0]).length,
         results[0][0].transcript,
         results[0].isFinal,
         results.length,
       ].join(' '));
     });
     recognition.start();`,
  );
  assert.ok(seen.includes('true [object SpeechRecognitionResult] 0 hello world true 1'), JSON.stringify(seen));
});

test('phrases on the page side: "phrases-not-supported", no helper started', async () => {
  const { world } = window({ script: 'echo' });
  const readLog = freshLog();
  const seen = await recordInPage(
    world,
    `recognition.phrases = [new SpeechRecognitionPhrase('azure', 5)];
     recognition.start();`,
  );
  assert.deepEqual(seen, ['error phrases-not-supported', 'end']);
  assert.deepEqual(readLog(), []);
});

test('a start refused in the page, then the page hidden before its ending: one ending', async () => {
  const { world } = window({ script: 'echo' });
  const readLog = freshLog();
  const seen = await recordInPage(
    world,
    `recognition.phrases = [new SpeechRecognitionPhrase('azure', 5)];
     recognition.start();
     dispatchEvent(new Event('pagehide'));`,
  );
  assert.deepEqual(seen, ['error aborted', 'end']);
  assert.deepEqual(readLog(), []);
});

test('the bridge carries only frozen plain data; the renderer chooses only the tag and two flags', async () => {
  const { world, frame } = window({ script: 'echo' });
  const readLog = freshLog();
  const channel = world.global.vornicSpeech;
  assert.ok(Object.isFrozen(channel));
  assert.deepEqual(Object.keys(channel).sort(), ['listen', 'send']);
  // The page class has the channel's one listener: no other script can take its place.
  assert.throws(() => channel.listen(() => {}), /already has its listener/);
  channel.send({
    command: 'start',
    id: 7,
    lang: 'en-US',
    helperPath: '/bin/false',
    args: ['--evil'],
    continuous: 'yes',
  });
  await until(() => frame.received.some((message) => message.type === 'end'), 'the end');
  assert.deepEqual(readLog()[0].argv, ['en-US']);
  assert.ok(frame.received.every((message) => message.id === 7));
  const final = frame.received.find((message) => message.type === 'result');
  assert.deepEqual(final.results, [{ isFinal: true, alternatives: [{ transcript: '["en-US"]', confidence: 1 }] }]);
});

test('a CommonJS main process is served the same, from its first message', async () => {
  const { world } = window({ script: 'phrases', main: commonJsMain.serveSpeechRecognition });
  freshLog();
  const seen = await recordInPage(world, 'recognition.start();');
  assert.deepEqual(seen.filter((event) => Array.isArray(event) || event === 'end'), [['hello world'], 'end']);
});

test("without allow, only the app's own content is served: file: and the schemes the app handles", async () => {
  // A session whose protocol handles app: and intercepts https: (as an app
  // that serves some https URLs from its files may).
  const handled = new Set(['app', 'https']);
  const contents = { session: { protocol: { isProtocolHandled: (scheme) => handled.has(scheme) } } };
  for (const [url, served] of [
    ['file:///opt/app/index.html', true],
    ['app://bundle/index.html', true],
    ['https://example.com/', false],
    ['http://localhost:5173/', false],
    ['data:text/html,<p>', false],
    ['about:blank', false],
    ['blob:file:///1234', false],
    ['chrome-extension://abc/page.html', false],
    // Schemes that nothing here names: not the app's unless it handles them.
    ['chrome-error://chromewebdata/', false],
    ['other://page/', false],
    ['', false],
  ]) {
    assert.equal(commonJsMain.isAppContent(url, contents), served, url);
  }
  // Without the frame's webContents, or with a session that cannot tell: file: only.
  assert.equal(commonJsMain.isAppContent('file:///opt/app/index.html'), true);
  assert.equal(commonJsMain.isAppContent('app://bundle/index.html'), false);
  const throwing = { session: { protocol: { isProtocolHandled: () => { throw new Error('gone'); } } } };
  assert.equal(commonJsMain.isAppContent('app://bundle/index.html', throwing), false);

  // The server asks the frame's own session.
  for (const [url, expected] of [
    ['app://bundle/index.html', 'hello world'],
    ['other://page/', 'error not-allowed'],
  ]) {
    const { contents: served, frame, world } = window({ script: 'phrases' });
    served.handledSchemes.add('app');
    frame.url = url;
    const readLog = freshLog();
    const seen = await recordInPage(world, 'recognition.start();');
    assert.ok(
      seen.some((event) => (Array.isArray(event) ? event.join(' ') : event) === expected),
      `${url}: ${JSON.stringify(seen)}`,
    );
    assert.equal(readLog().length > 0, expected === 'hello world', url);
    server.close();
  }
});

test('while the app is asked: abort() ends at once and starts no helper; stop() stops once started', async () => {
  const answers = [];
  const allow = ({ url, origin }) =>
    new Promise((resolve) => answers.push(() => resolve(url === 'file:///index.html' && origin === 'file://')));
  const { world } = window({ script: 'stop-wait', serve: { allow } });
  const readLog = freshLog();
  const aborted = recordInPage(world, 'recognition.start();', { name: 'first' });
  await until(() => answers.length === 1, 'the question');
  world.run('first.abort()');
  assert.deepEqual(await aborted, ['error aborted', 'end']);
  answers[0]();
  // Allowed, and stopped before the answer: it starts, then stops.
  const stopped = recordInPage(world, 'recognition.start(); recognition.stop();', { name: 'second' });
  await until(() => answers.length === 2, 'the second question');
  answers[1]();
  assert.deepEqual((await stopped).filter((event) => Array.isArray(event) || event === 'end'), [['hello'], 'end']);
  assert.equal(readLog().filter((entry) => entry.argv).length, 1);
});

test("close() takes its listeners off the windows it served", async () => {
  const events = ['destroyed', 'render-process-gone', 'did-frame-navigate'];
  const { contents, world } = window({ script: 'phrases' });
  const counts = () => events.map((name) => contents.listenerCount(name));
  const before = counts();
  freshLog();
  const seen = recordInPage(world, 'recognition.start();');
  await until(() => world.global.recognitionSeen?.includes('start'), 'the start');
  assert.deepEqual(counts(), before.map((count) => count + 1));
  server.close();
  assert.deepEqual((await seen).slice(-2), ['error aborted', 'end']);
  assert.deepEqual(counts(), before);
});

test('options the server refuses at once', () => {
  for (const [options, error] of [
    [{ maxRecognitions: 0 }, RangeError],
    [{ maxRecognitions: 17 }, RangeError],
    [{ maxRecognitions: 1.5 }, RangeError],
    [{ maxRecognitions: '2' }, RangeError],
    [{ allow: true }, TypeError],
    [{ noSpeechTimeout: 0 }, RangeError],
    [{ noSpeechTimeout: '8000' }, RangeError],
  ]) {
    assert.throws(() => serveSpeechRecognition(new FakeIpcMain(), options), error, JSON.stringify(options));
  }
  serveSpeechRecognition(new FakeIpcMain(), { maxRecognitions: 16, noSpeechTimeout: Infinity }).close();
});

test('language tags are checked before any helper starts', async () => {
  for (const [tag, accepted] of [
    ['en-US', true],
    ['zh_Hant_TW', true],
    ['', false],
    ['en US', false],
    ['--', false],
    ['en-', false],
    ['../../bin/sh', false],
    ['en\0US', false],
    ['a'.repeat(36), false],
    [42, false],
  ]) {
    assert.equal(isLanguageTag(tag), accepted, JSON.stringify(tag));
  }
  const { world } = window({ script: 'echo' });
  const readLog = freshLog();
  const seen = await recordInPage(world, `recognition.lang = 'en US; rm -rf'; recognition.start();`);
  assert.deepEqual(seen, ['error language-not-supported', 'end']);
  assert.deepEqual(readLog(), []);
});

test('one live recognition per frame: a second start aborts the first; frames are apart', async () => {
  // Two at once allowed: a frame's own second start still aborts its first.
  const { contents } = window({ script: 'stop-wait', frames: 2, serve: { maxRecognitions: 2 } });
  freshLog();
  const [main, sub] = contents.frames.map((frame) => frame.page.world);
  const first = recordInPage(main, 'recognition.start();', { name: 'first' });
  await until(() => main.global.firstSeen?.includes('start'), 'the first start');
  const other = recordInPage(sub, 'recognition.start();', { name: 'other' });
  const second = recordInPage(main, 'recognition.start();', { name: 'second' });
  assert.deepEqual((await first).slice(-2), ['error aborted', 'end']);
  await until(() => main.global.secondSeen.includes('start'), 'the second start');
  for (const world of [main, sub]) {
    world.run('(globalThis.second ?? globalThis.other).stop()');
  }
  const secondSeen = await second;
  assert.deepEqual(secondSeen.filter((event) => Array.isArray(event)), [['hello']]);
  assert.equal(secondSeen.at(-1), 'end');
  const otherSeen = await other;
  assert.equal(otherSeen.at(-1), 'end');
  assert.ok(!otherSeen.includes('error aborted'), JSON.stringify(otherSeen));
});

for (const [what, act, frames] of [
  ['its window is destroyed', (contents) => contents.destroy(), 1],
  ['its main frame navigates', (contents) => contents.navigate(contents.frames[0]), 1],
  ['its subframe navigates', (contents) => contents.navigate(contents.frames[1]), 2],
]) {
  test(`a frame's recognition is aborted when ${what}, and nothing more is sent to it`, async () => {
    const { contents } = window({ script: 'abort', frames });
    const readLog = freshLog();
    const frame = contents.frames.at(-1);
    const world = frame.page.world;
    recordInPage(world, 'recognition.interimResults = true; recognition.start();');
    // Its first result: the helper is listening for the end of its input.
    await until(() => world.global.recognitionSeen?.includes('speechstart'), 'a result');
    const sentBefore = frame.received.length;
    act(contents);
    await until(() => readLog().some((entry) => entry.inputEnd), "the helper's input closed");
    await new Promise((resolve) => setTimeout(resolve, 400));
    assert.equal(frame.received.length, sentBefore, JSON.stringify(frame.received.slice(sentBefore)));
    // The old page's messages are ignored once its frame is gone.
    if (what.includes('destroyed')) {
      world.global.vornicSpeech.send({ command: 'start', id: 99, lang: 'en-US' });
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.equal(readLog().filter((entry) => entry.argv).length, 1);
    }
  });
}

test('a page that goes away aborts what it started', async () => {
  const { world } = window({ script: 'abort' });
  freshLog();
  const seen = recordInPage(world, 'recognition.start();');
  await until(() => world.global.recognitionSeen?.includes('start'), 'the start');
  world.hide();
  assert.deepEqual((await seen).slice(-2), ['error aborted', 'end']);
});

test('available() and install() in the page: the main process asks the helper, one question at a time', async () => {
  for (const executeInMainWorld of [true, false]) {
    const { world } = window({ script: 'offers-en', executeInMainWorld });
    const readLog = freshLog();
    world.global.report = (value) => (world.global.answers = value);
    world.run(`
      Promise.all([
        SpeechRecognition.available({ langs: ['en-US'] }),
        SpeechRecognition.available({ langs: ['en-GB', 'fr-FR'], processLocally: true }),
        SpeechRecognition.install({ langs: ['en'] }),
        SpeechRecognition.install({ langs: ['de'] }),
        SpeechRecognition.available({ langs: [] }),
        SpeechRecognition.available({ langs: ['en_US'] }).catch((error) => error.name),
        SpeechRecognition.available({}).catch((error) => error.name),
      ]).then(report);
    `);
    await until(() => world.global.answers, 'the answers');
    assert.deepEqual(JSON.parse(JSON.stringify(world.global.answers)), [
      'available',
      'unavailable',
      true,
      false,
      'unavailable',
      'SyntaxError',
      'TypeError',
    ]);
    // The helper was started for each tag in turn and told to stop at once.
    const log = readLog()
      .filter((entry) => entry.argv || entry.input)
      .map((entry) => entry.argv?.[0] ?? entry.input);
    assert.deepEqual(
      log.filter((entry) => entry !== 'stop\n'),
      ['en-US', 'en-GB', 'fr-FR', 'en', 'de'],
    );
    // An English one ends only on its "stop": the next helper started after it.
    for (const tag of ['en-US', 'en-GB', 'en']) assert.equal(log[log.indexOf(tag) + 1], 'stop\n', tag);
    server.close();
  }

  // A frame that the app does not allow learns nothing, and starts no helper.
  const { world } = window({ script: 'offers-en', serve: { allow: () => false } });
  const readLog = freshLog();
  world.global.report = (value) => (world.global.answers = value);
  world.run(`
    Promise.all([
      SpeechRecognition.available({ langs: ['en-US'] }),
      SpeechRecognition.install({ langs: ['en-US'] }),
    ]).then(report);
  `);
  await until(() => world.global.answers, 'the answers');
  assert.deepEqual(JSON.parse(JSON.stringify(world.global.answers)), ['unavailable', false]);
  assert.deepEqual(readLog(), []);
});
