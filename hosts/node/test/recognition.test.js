// SpeechRecognition against a fake helper that plays scripted output.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import {
  SpeechGrammarList,
  SpeechRecognition,
  SpeechRecognitionPhrase,
  SpeechRecognitionResultList,
  findHelper,
  helperEnvironmentVariable,
  installedHelperPath,
  resultsData,
  resultsFromData,
} from '@vornic/speech-recognition';

const fakeHelper = fileURLToPath(new URL('./fake-helper.js', import.meta.url));
const scratch = mkdtempSync(join(tmpdir(), 'vornic-node-test-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

let logs = 0;
// Points the fake helper's log at a fresh file and returns a reader for it.
function freshLog() {
  const path = join(scratch, `log-${++logs}`);
  process.env.FAKE_HELPER_LOG = path;
  return () =>
    (existsSync(path) ? readFileSync(path, 'utf8') : '')
      .split('\n')
      .filter(Boolean)
      .map((line) => JSON.parse(line));
}

// The events that say what is heard, left out of a comparison unless it asks.
const hearing = ['audiostart', 'soundstart', 'speechstart', 'speechend', 'soundend', 'audioend'];

// Everything the recognition dispatches, as plain values, up to its end and
// for a short while after it (so that a second end would show). A result
// event is { index: resultIndex, results: its transcripts, an open one
// marked with "…" }; every event is checked: finals never change, only the
// last result is open, one alternative each, confidence 1 for a final, 0 for
// an open one.
function record(recognition, act = () => {}) {
  const events = [];
  const finals = [];
  let ended;
  const done = new Promise((resolve) => (ended = resolve));
  recognition.onstart = () => events.push('start');
  for (const type of [...hearing, 'nomatch']) {
    recognition.addEventListener(type, () => events.push(type));
  }
  recognition.addEventListener('result', (event) => {
    const { results, resultIndex } = event;
    assert.equal(results.item(0), results[0]);
    const texts = [...results].map((result, i) => {
      assert.equal(result.length, 1, 'one alternative');
      const [{ transcript, confidence }] = result;
      assert.equal(confidence, result.isFinal ? 1 : 0);
      if (i < finals.length) {
        assert.deepEqual([transcript, result.isFinal], [finals[i], true], 'finals never change');
      } else if (result.isFinal) {
        finals.push(transcript);
      } else {
        assert.equal(i, results.length - 1, 'only the last result is open');
      }
      return result.isFinal ? transcript : `${transcript}…`;
    });
    events.push({ index: resultIndex, results: texts });
    act(recognition, 'result', event);
  });
  recognition.onerror = (event) => events.push({ error: event.error, message: event.message });
  recognition.onwarning = () => {
    events.push('warning');
    act(recognition, 'warning');
  };
  recognition.onend = () => {
    events.push('end');
    setTimeout(() => ended(events), 150);
  };
  recognition.start();
  assert.deepEqual(events, [], 'nothing is dispatched from inside start()');
  act(recognition, 'started');
  return done;
}

// Error messages are compared by pattern; the hearing events only when asked.
function assertEvents(recorded, expected, { hearingToo = false } = {}) {
  const actual = hearingToo ? recorded : recorded.filter((event) => !hearing.includes(event));
  assert.equal(actual.length, expected.length, JSON.stringify(actual));
  expected.forEach((want, i) => {
    if (want?.message instanceof RegExp) {
      assert.equal(actual[i].error, want.error, JSON.stringify(actual));
      assert.match(actual[i].message, want.message);
    } else {
      assert.deepEqual(actual[i], want, JSON.stringify(actual));
    }
  });
}

const interim = (text) => ({ index: 0, results: [`${text}…`] });
const final = (text) => ({ index: 0, results: [text] });
const onFirstResult = (action) => {
  let done = false;
  return (recognition, when) => {
    if (when === 'result' && !done) {
      done = true;
      action(recognition);
    }
  };
};
const stop = (recognition) => recognition.stop();
const abort = (recognition) => recognition.abort();

const cases = [
  {
    name: 'lines split across chunks, a character cut in two, a last line without a line feed',
    script: 'split',
    expect: ['start', interim('café'), interim('café au lait'), final('café au lait'), 'end'],
  },
  {
    name: 'exit without an end event is a network error with the exit status',
    script: 'no-end',
    expect: [
      'start',
      interim('hello'),
      { error: 'network', message: /exited with status 0 before its end event/ },
      'end',
    ],
  },
  {
    name: 'a crash is a network error naming the signal and what the helper said',
    script: 'crash',
    expect: [
      'start',
      interim('hello'),
      { error: 'network', message: /ended by SIGKILL.*out of luck/ },
      'end',
    ],
  },
  {
    name: 'lines that are not events are skipped with one warning',
    script: 'garbage',
    expect: ['start', interim('one'), 'warning', interim('one two'), final('one two'), 'end'],
  },
  {
    name: 'a line past 16 MiB: one warning while unfinished, the line dropped, reading goes on',
    script: 'overlong',
    act: (recognition, when) => when === 'warning' && recognition.stop(),
    expect: ['start', interim('one'), 'warning', interim('one two'), final('one two'), 'end'],
  },
  {
    name: 'a line that is not UTF-8 is dropped with the warning, not read with U+FFFD',
    script: 'invalid-utf8',
    expect: ['start', interim('one'), 'warning', interim('one two'), final('one two'), 'end'],
  },
  {
    name: "an error event carries the helper's diagnostic line; no final result",
    script: 'error-then-end',
    expect: [
      'start',
      interim('half'),
      { error: 'network', message: 'kAFAssistantErrorDomain 1107' },
      'end',
    ],
  },
  {
    name: 'stop() (twice) then a final result line: one "stop", one final result, then end',
    script: 'stop-final',
    act: onFirstResult((recognition) => {
      recognition.stop();
      recognition.stop();
    }),
    expect: ['start', interim('hello'), interim('hello world'), final('hello world'), 'end'],
    input: ['stop\n'],
  },
  {
    name: 'stop() then the end alone: the last text becomes final',
    script: 'stop-wait',
    act: onFirstResult(stop),
    expect: ['start', interim('hello'), final('hello'), 'end'],
  },
  {
    name: 'without interim results only the final result is dispatched',
    script: 'stop-final',
    interimResults: false,
    act: (recognition, when) => when === 'started' && recognition.stop(),
    expect: ['start', final('hello world'), 'end'],
  },
  {
    name: "abort() closes the helper's input and drops what it still sends",
    script: 'abort',
    act: onFirstResult(abort),
    expect: ['start', interim('hello'), { error: 'aborted', message: /aborted/ }, 'end'],
    input: [],
    inputEnds: true,
  },
  {
    name: 'abort() right after start()',
    script: 'abort',
    act: (recognition, when) => when === 'started' && recognition.abort(),
    expect: [{ error: 'aborted', message: /aborted/ }, 'end'],
  },
  {
    name: 'a helper that ignores abort() and SIGTERM is killed, and end still comes',
    script: 'deaf',
    act: onFirstResult(abort),
    expect: ['start', interim('hello'), { error: 'aborted', message: /aborted/ }, 'end'],
    signals: ['SIGTERM'],
  },
  {
    name: 'a helper that does not answer stop() within 10 s is killed: "network", then end',
    script: 'deaf',
    act: onFirstResult(stop),
    expect: [
      'start',
      interim('hello'),
      // Unchanged for the pause while the helper is silent.
      final('hello'),
      { error: 'network', message: /did not answer within 10 seconds of stop/ },
      'end',
    ],
    input: ['stop\n'],
    signals: ['SIGTERM'],
    timeout: 20000,
  },
  {
    name: 'phrases: text unchanged for a pause is final, later speech opens the next result',
    script: 'phrases',
    // Stops when the second result opens.
    act: (recognition, when, event) => event?.results.length === 2 && recognition.stop(),
    hearingToo: true,
    expect: [
      'start',
      'audiostart',
      'soundstart',
      'speechstart',
      interim('hello'),
      interim('hello world'),
      'speechend',
      final('hello world'),
      'speechstart',
      { index: 1, results: ['hello world', ' how…'] },
      { index: 1, results: ['hello world', ' how are you…'] },
      { index: 1, results: ['hello world', ' how are you today…'] },
      'speechend',
      { index: 1, results: ['hello world', ' how are you today'] },
      'soundend',
      'audioend',
      'end',
    ],
    input: ['stop\n'],
  },
  {
    name: 'without interim results, each phrase comes once, final',
    script: 'phrases',
    interimResults: false,
    act: (recognition, when) => when === 'result' && recognition.stop(),
    expect: [
      'start',
      final('hello world'),
      { index: 1, results: ['hello world', ' how are you today'] },
      'end',
    ],
  },
  {
    name: 'continuous false: the first final result ends it ("stop"), later text is dropped',
    script: 'phrases',
    continuous: false,
    interimResults: false,
    hearingToo: true,
    expect: [
      'start',
      'audiostart',
      'soundstart',
      'speechstart',
      'speechend',
      final('hello world'),
      'soundend',
      'audioend',
      'end',
    ],
    input: ['stop\n'],
  },
  {
    name: 'a host too busy to read for a phrase pause reads what came meanwhile before it ends the phrase',
    script: 'more-words',
    // Right after the first words, the host's event loop is held past the
    // pause; the helper's next words come early in that time.
    act: (recognition, when) => {
      if (when !== 'result') return;
      if (recognition.held) {
        recognition.stop();
        return;
      }
      recognition.held = true;
      setImmediate(() => {
        const until = Date.now() + 3000;
        while (Date.now() < until);
      });
    },
    expect: ['start', interim('hello'), interim('hello world'), final('hello world'), 'end'],
    input: ['stop\n'],
  },
  {
    name: 'a revision of final words changes no final; one at their end goes to the open result',
    script: 'revision',
    expect: [
      'start',
      interim('he was not an ill'),
      final('he was not an ill'),
      { index: 1, results: ['he was not an ill', ' disposed…'] },
      { index: 1, results: ['he was not an ill', ' and ill-disposed young man…'] },
      { index: 1, results: ['he was not an ill', ' and ill-disposed young man'] },
      'end',
    ],
  },
  {
    name: 'a final result without words is nomatch, with no hearing events',
    script: 'empty',
    hearingToo: true,
    expect: ['start', 'nomatch', 'end'],
  },
  {
    name: '"no-speech" stays an error',
    script: 'no-speech',
    hearingToo: true,
    expect: ['start', { error: 'no-speech', message: '' }, 'end'],
  },
  {
    name: 'a helper that does not exist',
    helperPath: '/nonexistent/vornic-speech',
    expect: [
      { error: 'service-not-allowed', message: /\/nonexistent\/vornic-speech: .*ENOENT/ },
      'end',
    ],
  },
  {
    name: 'a helper that cannot be run',
    helperPath: tmpdir(),
    expect: [{ error: 'service-not-allowed', message: /EACCES/ }, 'end'],
  },
  {
    name: 'a helper path that no system call takes',
    helperPath: '/usr/bin/vornic\0speech',
    expect: [{ error: 'service-not-allowed', message: /null bytes/ }, 'end'],
  },
  {
    name: 'a tag that cannot be an argument',
    lang: 'en\0US',
    expect: [{ error: 'language-not-supported', message: /NUL/ }, 'end'],
  },
  {
    name: 'no words after start(): "no-speech" and end, the helper ended (continuous false)',
    script: 'silent',
    options: { noSpeechTimeout: 300 },
    continuous: false,
    // End comes once the helper has exited: it was ended, whether it had started listening or not.
    expect: ['start', { error: 'no-speech', message: /no speech was heard within 0.3 seconds/ }, 'end'],
  },
  {
    name: 'results without words are no speech either (continuous true)',
    script: 'silent-results',
    // Longer than the fake's start-up: its results without words came first.
    options: { noSpeechTimeout: 1500 },
    expect: ['start', { error: 'no-speech', message: /no speech was heard/ }, 'end'],
    inputEnds: true,
  },
  {
    name: 'words that come after the no-speech wait ended the run are not heard',
    script: 'late-words',
    // Longer than the fake's start-up, so that it is there to send them.
    options: { noSpeechTimeout: 2000 },
    hearingToo: true,
    expect: ['start', { error: 'no-speech', message: /no speech was heard/ }, 'end'],
    inputEnds: true,
  },
  {
    name: 'words before the no-speech wait: it never ends the run',
    script: 'stop-wait',
    options: { noSpeechTimeout: 2000 },
    act: (recognition, when) => when === 'started' && setTimeout(() => recognition.stop(), 3000),
    expect: ['start', interim('hello'), final('hello'), 'end'],
    input: ['stop\n'],
  },
  {
    name: 'a helper that hangs after its end event: the run ends, its process group is ended',
    script: 'end-hang',
    expect: ['start', interim('hello'), final('hello'), 'end'],
    signals: ['SIGTERM'],
    timeout: 6000,
  },
];

for (const c of cases) {
  test(c.name, { timeout: c.timeout ?? 10000 }, async () => {
    const readLog = freshLog();
    const recognition = new SpeechRecognition({ helperPath: c.helperPath ?? fakeHelper, ...c.options });
    recognition.lang = c.lang ?? c.script ?? 'en-US';
    recognition.interimResults = c.interimResults ?? true;
    recognition.continuous = c.continuous ?? true;
    assertEvents(await record(recognition, c.act), c.expect, c);
    const log = readLog();
    if (c.input) {
      assert.deepEqual(log.flatMap((entry) => entry.input ?? []), c.input);
    }
    if (c.inputEnds) assert.ok(log.some((entry) => entry.inputEnd), 'the input was closed');
    if (c.signals) {
      assert.deepEqual(log.flatMap((entry) => entry.signal ?? []), c.signals);
    }
  });
}

// A zombie has ended too: once its parent is gone, only init can reap it.
function alive(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
  } catch {
    return false;
  }
}

const bounded = { timeout: 10000 };

test("abort() ends the helper's process group; end comes on the helper's exit", bounded, async () => {
  const readLog = freshLog();
  const recognition = new SpeechRecognition({ helperPath: fakeHelper });
  recognition.lang = 'descendant';
  recognition.interimResults = true;
  let descendantAtEnd;
  recognition.addEventListener('end', () => {
    descendantAtEnd = alive(readLog().find((entry) => entry.descendant).descendant);
  });
  const events = await record(recognition, onFirstResult(abort));
  const aborted = { error: 'aborted', message: /aborted/ };
  assertEvents(events, ['start', interim('hello'), aborted, 'end']);
  // It ignores SIGTERM and holds the output open: end did not wait for it...
  assert.equal(descendantAtEnd, true);
  // ...and SIGKILL follows the grace.
  const { descendant } = readLog().find((entry) => entry.descendant);
  for (let tries = 0; alive(descendant) && tries < 50; tries += 1) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.equal(alive(descendant), false, 'the descendant was killed');
});

test("after its end event, end comes on the helper's exit, not its descendant's", bounded, async () => {
  const readLog = freshLog();
  const recognition = new SpeechRecognition({ helperPath: fakeHelper });
  recognition.lang = 'descendant-end';
  recognition.interimResults = true;
  try {
    assertEvents(await record(recognition), ['start', interim('hello'), final('hello'), 'end']);
  } finally {
    const entry = readLog().find((logged) => logged.descendant);
    if (entry) process.kill(entry.descendant, 'SIGKILL');
  }
});

test('the tag reaches the helper as one argument, untouched by any shell', async () => {
  const recognition = new SpeechRecognition({ helperPath: fakeHelper });
  const lang = `echo "$(touch ${scratch}/pwned)"; x='*' \`id\` > out`;
  recognition.lang = lang;
  assertEvents(await record(recognition), ['start', final(JSON.stringify([lang])), 'end']);
  assert.throws(() => readFileSync(join(scratch, 'pwned')), { code: 'ENOENT' });
});

test("lang defaults to the process's locale, also when set empty", async () => {
  const locale = new Intl.DateTimeFormat().resolvedOptions().locale;
  assert.equal(new SpeechRecognition().lang, locale);
  const readLog = freshLog();
  const recognition = new SpeechRecognition({ helperPath: fakeHelper });
  recognition.lang = '';
  // The fake helper has no script for a real tag: it only records its argument.
  await record(recognition);
  assert.deepEqual(readLog()[0].argv, [locale]);
});

test("the helper runs in a process group of its own, out of reach of the terminal's Ctrl-C", async () => {
  const readLog = freshLog();
  const recognition = new SpeechRecognition({ helperPath: fakeHelper });
  recognition.lang = 'echo';
  await record(recognition);
  const stat = readFileSync('/proc/self/stat', 'utf8');
  const ownGroup = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[2]);
  assert.notEqual(readLog()[0].group, ownGroup);
});

test('start() while running throws InvalidStateError; an end handler may start again', async () => {
  const recognition = new SpeechRecognition({ helperPath: fakeHelper });
  recognition.lang = 'stop-wait';
  recognition.start();
  assert.throws(() => recognition.start(), { name: 'InvalidStateError' });

  const seen = [];
  await new Promise((resolve) => {
    recognition.onerror = (event) => {
      seen.push(event.error);
      assert.throws(() => recognition.start(), { name: 'InvalidStateError' });
    };
    recognition.onend = () => {
      seen.push('end');
      if (seen.length === 2) {
        recognition.lang = 'echo';
        recognition.start();
      } else {
        resolve();
      }
    };
    recognition.abort();
  });
  assert.deepEqual(seen, ['aborted', 'end', 'end']);
});

test('stop() and abort() while idle do nothing', async () => {
  const recognition = new SpeechRecognition({ helperPath: fakeHelper });
  const events = [];
  for (const type of ['start', 'result', 'error', 'end']) {
    recognition.addEventListener(type, () => events.push(type));
  }
  recognition.stop();
  recognition.abort();
  await new Promise((resolve) => setTimeout(resolve, 50));
  assert.deepEqual(events, []);
});

test('on… properties: one listener in its place, replaced, removed by null', () => {
  const recognition = new SpeechRecognition();
  const calls = [];
  recognition.addEventListener('end', () => calls.push('listener before'));
  recognition.onend = () => calls.push('first handler');
  recognition.addEventListener('end', () => calls.push('listener after'));
  recognition.onend = function () {
    calls.push(this === recognition ? 'second handler' : 'wrong this');
  };
  recognition.dispatchEvent(new Event('end'));
  assert.deepEqual(calls, ['listener before', 'second handler', 'listener after']);

  recognition.onend = null;
  recognition.onresult = 'not a function';
  assert.equal(recognition.onend, null);
  assert.equal(recognition.onresult, null);
  calls.length = 0;
  recognition.dispatchEvent(new Event('end'));
  assert.deepEqual(calls, ['listener before', 'listener after']);
});

test('the helper is helperPath, else the environment variable, else the installed one', () => {
  const saved = process.env[helperEnvironmentVariable];
  try {
    for (const [helperPath, environment, expected] of [
      ['/opt/a/vornic-speech', '/opt/b/vornic-speech', '/opt/a/vornic-speech'],
      [undefined, '/opt/b/vornic-speech', '/opt/b/vornic-speech'],
      ['', '/opt/b/vornic-speech', '/opt/b/vornic-speech'],
      [undefined, '', installedHelperPath],
      [undefined, undefined, '/usr/libexec/vornic/vornic-speech'],
    ]) {
      if (environment === undefined) delete process.env[helperEnvironmentVariable];
      else process.env[helperEnvironmentVariable] = environment;
      assert.equal(findHelper(helperPath), expected, `${helperPath} / ${environment}`);
    }
  } finally {
    if (saved === undefined) delete process.env[helperEnvironmentVariable];
    else process.env[helperEnvironmentVariable] = saved;
  }
});

test('results survive a structured clone as their plain data, and are made again from it', async () => {
  const recognition = new SpeechRecognition({ helperPath: fakeHelper });
  recognition.lang = 'phrases';
  recognition.interimResults = true;
  recognition.continuous = true;
  const copies = [];
  recognition.addEventListener('result', (event) => {
    copies.push(structuredClone(resultsData(event.results)));
    if (event.results.length === 2) recognition.stop();
  });
  await record(recognition);
  const last = copies.at(-1);
  assert.deepEqual(last, [
    { isFinal: true, alternatives: [{ transcript: 'hello world', confidence: 1 }] },
    { isFinal: true, alternatives: [{ transcript: ' how are you today', confidence: 1 }] },
  ]);
  assert.deepEqual(copies[0], [{ isFinal: false, alternatives: [{ transcript: 'hello', confidence: 0 }] }]);

  // A host that relays them makes the Web API's objects again.
  const rebuilt = resultsFromData(last);
  assert.ok(rebuilt instanceof SpeechRecognitionResultList);
  assert.deepEqual(
    [...rebuilt].map((result) => [result.isFinal, result.length, result[0].transcript, result.item(0).confidence]),
    [
      [true, 1, 'hello world', 1],
      [true, 1, ' how are you today', 1],
    ],
  );
  assert.deepEqual(resultsData(rebuilt), last);
  // As in a browser, the objects themselves are not data: their fields are getters.
  assert.deepEqual(structuredClone(rebuilt), { 0: { 0: {} }, 1: { 0: {} } });
});

test('the draft attributes: kept as given, one alternative; phrases refused before any helper', async () => {
  const recognition = new SpeechRecognition({ helperPath: fakeHelper });
  for (const type of [...hearing, 'nomatch']) assert.equal(recognition[`on${type}`], null, type);
  assert.equal(recognition.maxAlternatives, 1);
  recognition.maxAlternatives = '3';
  assert.equal(recognition.maxAlternatives, 3);
  assert.equal(recognition.processLocally, false);
  recognition.processLocally = 1;
  assert.equal(recognition.processLocally, true);
  assert.equal(recognition.unspokenPunctuation, false);
  recognition.unspokenPunctuation = 'yes';
  assert.equal(recognition.unspokenPunctuation, true);
  const grammars = new SpeechGrammarList();
  grammars.addFromString('#JSGF V1.0; grammar colors; public <color> = red | blue;', 1);
  recognition.grammars = grammars;
  assert.equal(recognition.grammars.item(0).weight, 1);
  assert.throws(() => (recognition.grammars = []), TypeError);
  grammars.addFromUri('https://example.com/colors.grxml', 0.5);
  assert.deepEqual([...grammars].map(({ src, weight }) => [src.slice(0, 22), weight]), [
    ['data:application/xml,%', 1],
    ['https://example.com/co', 0.5],
  ]);
  // Only the draft's ranges and types.
  assert.throws(() => new SpeechRecognitionPhrase('azure', 11), { name: 'SyntaxError' });
  assert.throws(() => recognition.start(null), TypeError, 'start(audioTrack) is not offered');

  // With maxAlternatives 3 a result still has its one alternative (record checks it).
  recognition.lang = 'echo';
  assertEvents(await record(recognition), ['start', final('["echo"]'), 'end']);

  const readLog = freshLog();
  recognition.phrases = [new SpeechRecognitionPhrase('azure', 5)];
  assertEvents(await record(recognition), [{ error: 'phrases-not-supported', message: /biasing/ }, 'end']);
  assert.deepEqual(readLog(), [], 'no helper started');
});

test('an error code that the Web API does not have ends with "network", naming it', async () => {
  const recognition = new SpeechRecognition({ helperPath: fakeHelper });
  recognition.lang = 'unknown-code';
  assertEvents(await record(recognition), [
    'start',
    { error: 'network', message: 'the speech helper reported the unknown error "bad-grammar"' },
    'end',
  ]);
});

test('a handler that is an object but not a function is kept and not called', async () => {
  const recognition = new SpeechRecognition({ helperPath: fakeHelper });
  const handler = { handleEvent: () => assert.fail('called') };
  recognition.onresult = handler;
  assert.equal(recognition.onresult, handler);
  recognition.lang = 'echo';
  assertEvents(await record(recognition), ['start', final('["echo"]'), 'end']);
});

test('available() and install() ask the helper, which stops before any capture', async () => {
  process.env.FAKE_HELPER_SCRIPT = 'offers-en';
  try {
    const options = (langs, more = {}) => ({ langs, helperPath: fakeHelper, ...more });
    const readLog = freshLog();
    assert.equal(await SpeechRecognition.available(options(['en-US'])), 'available');
    // Started with the tag and told to stop at once.
    const log = readLog();
    assert.deepEqual(log[0].argv, ['en-US']);
    assert.equal(log[1].input, 'stop\n');
    for (const [langs, status, installs] of [
      [['en-GB', 'en'], 'available', true],
      [['en-US', 'fr-FR'], 'unavailable', false],
      [['de'], 'unavailable', false],
      [[], 'unavailable', false],
    ]) {
      assert.equal(await SpeechRecognition.available(options(langs)), status, langs.join());
      assert.equal(await SpeechRecognition.install(options(langs)), installs, langs.join());
    }
    // Linux recognises on the device only.
    assert.equal(await SpeechRecognition.available(options(['en-US'], { processLocally: true })), 'available');
    await assert.rejects(SpeechRecognition.available(options(['en_US'])), { name: 'SyntaxError' });
    await assert.rejects(SpeechRecognition.install(options(['not a tag'])), { name: 'SyntaxError' });
    // No helper at all: nothing is offered.
    assert.equal(await SpeechRecognition.available({ langs: ['en-US'], helperPath: '/nonexistent' }), 'unavailable');
  } finally {
    delete process.env.FAKE_HELPER_SCRIPT;
  }
});
