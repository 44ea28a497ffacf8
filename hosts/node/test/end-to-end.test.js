// SpeechRecognition against the built helper, which captures recorded speech
// played through a private sound server (scripts/sound-server, feed-pipe).
//
// VORNIC_SPEECH_HELPER names the helper (default: build/src/vornic-speech of
// the checkout) and VORNIC_FEED_PIPE the feeder (default: tests/feed-pipe of
// the same build).
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { SpeechRecognition } from '@vornic/speech-recognition';

const root = fileURLToPath(new URL('../../..', import.meta.url));
const helper = process.env.VORNIC_SPEECH_HELPER || join(root, 'build/src/vornic-speech');
const feedPipe = process.env.VORNIC_FEED_PIPE || join(dirname(dirname(helper)), 'tests/feed-pipe');
const librivox = '/usr/share/pocketsphinx/test/data/librivox';
const recording = 'sense_and_sensibility_01_austen_64kb-0880';

// A missing build or recording is a failure, not a reason to skip.
for (const program of [helper, feedPipe]) accessSync(program, constants.X_OK);
const expectedWords = readFileSync(join(librivox, 'transcription'), 'utf8')
  .split('\n')
  .find((line) => line.includes(`(${recording})`))
  .replace(/<\/?s>|\(.*\)/g, '')
  .trim()
  .split(/\s+/);

// Runs body with PULSE_SERVER set to a fresh private sound server whose
// microphone plays items (feed-pipe's: WAV paths and silence:SECONDS), then
// silence until the end.
async function withSpeech(items, body) {
  const dir = mkdtempSync(join(tmpdir(), 'vornic-node-sound-'));
  const saved = process.env.PULSE_SERVER;
  let feeder;
  try {
    const server = execFileSync(join(root, 'scripts/sound-server'), ['start', dir], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'inherit'],
    }).split('\n')[0];
    process.env.PULSE_SERVER = server;
    feeder = spawn(feedPipe, [join(dir, 'mic'), ...items], { stdio: 'ignore' });
    return await body();
  } finally {
    if (feeder && feeder.exitCode === null && feeder.signalCode === null) {
      feeder.kill('SIGTERM');
      await once(feeder, 'exit');
    }
    execFileSync(join(root, 'scripts/sound-server'), ['stop', dir], { stdio: 'ignore' });
    if (saved === undefined) delete process.env.PULSE_SERVER;
    else process.env.PULSE_SERVER = saved;
    rmSync(dir, { recursive: true, force: true });
  }
}

// Events as plain values up to the end and a second after it; `act` sees
// each event as it comes, with the recognition and the events so far.
function record(recognition, act = () => {}) {
  const events = [];
  return new Promise((resolve) => {
    const push = (entry) => {
      events.push(entry);
      act(entry, recognition, events);
    };
    recognition.onstart = () => push('start');
    recognition.onresult = (event) => {
      const [result] = event.results;
      push({ result: result[0].transcript, isFinal: result.isFinal });
    };
    recognition.onerror = (event) => push({ error: event.error, message: event.message });
    recognition.onwarning = (event) => push({ warning: event.message });
    recognition.onend = () => {
      push('end');
      setTimeout(() => resolve(events), 1000);
    };
    recognition.start();
  });
}

// The most expected words the text holds in order (a longest common subsequence), as the
// process tests count: a misheard word costs only itself.
function wordsInOrder(text, expected) {
  let row = new Array(expected.length + 1).fill(0);
  for (const word of text.toLowerCase().split(/\s+/)) {
    const next = [0];
    for (let j = 0; j < expected.length; j += 1) {
      next.push(word === expected[j] ? row[j] + 1 : Math.max(row[j + 1], next[j]));
    }
    row = next;
  }
  return row[expected.length];
}

test('speech: the transcript grows, stop() gives one final result and one end', { timeout: 90000 }, async () => {
  await withSpeech(['silence:0.5', join(librivox, `${recording}.wav`)], async () => {
    const recognition = new SpeechRecognition({ helperPath: helper });
    recognition.lang = 'en-US';
    recognition.interimResults = true;
    // Stop once the whole recording (6 s) and a pause have been captured, as a
    // user stops after speaking: a stop in mid-word ends the audio there, and
    // the recogniser may then rescore the cut utterance to fewer words. Audio
    // captured by the stop is decoded however far the recogniser lags behind.
    let stopped = false;
    const stop = () => {
      if (!stopped) recognition.stop();
      stopped = true;
    };
    let stopTimer;
    const events = await record(recognition, (event) => {
      if (event === 'start') stopTimer = setTimeout(stop, 8500);
    });
    clearTimeout(stopTimer);

    assert.equal(events[0], 'start');
    assert.deepEqual(events.slice(-1), ['end'], JSON.stringify(events));
    assert.equal(events.filter((event) => event === 'end').length, 1);
    const results = events.filter((event) => event.result !== undefined);
    assert.equal(results.length, events.length - 2, `only results between: ${JSON.stringify(events)}`);
    const interim = results.filter((event) => !event.isFinal);
    const finals = results.filter((event) => event.isFinal);
    assert.ok(interim.length >= 2, `partial results while the recording plays: ${JSON.stringify(events)}`);
    assert.ok(interim.at(-1).result.length > interim[0].result.length, 'the transcript grows');
    assert.equal(finals.length, 1);
    assert.equal(results.at(-1), finals[0], 'the final result comes last');
    const heard = wordsInOrder(finals[0].result, expectedWords);
    assert.ok(heard * 2 >= expectedWords.length, `"${finals[0].result}" for "${expectedWords.join(' ')}"`);
  });
});

test('speech: abort() gives "aborted" and one end, and no result after it', { timeout: 60000 }, async () => {
  await withSpeech([join(librivox, `${recording}.wav`)], async () => {
    const recognition = new SpeechRecognition({ helperPath: helper });
    recognition.lang = 'en-US';
    recognition.interimResults = true;
    let abortedAt = -1;
    const events = await record(recognition, (event, target, seen) => {
      if (abortedAt < 0 && event.result) {
        target.abort();
        abortedAt = seen.length;
      }
    });
    assert.ok(abortedAt > 0, 'a result before the abort');
    assert.deepEqual(events.slice(abortedAt), [
      { error: 'aborted', message: 'recognition was aborted' },
      'end',
    ]);
  });
});

for (const { name, lang, pulseServer, error } of [
  { name: 'an unknown language', lang: 'xx-YY', error: 'language-not-supported' },
  {
    name: 'no sound server',
    lang: 'en-US',
    pulseServer: 'unix:/nonexistent/native',
    error: 'audio-capture',
  },
]) {
  test(`the helper's own error: ${name} gives "${error}" and one end`, { timeout: 30000 }, async () => {
    const saved = process.env.PULSE_SERVER;
    if (pulseServer) process.env.PULSE_SERVER = pulseServer;
    try {
      const recognition = new SpeechRecognition({ helperPath: helper });
      recognition.lang = lang;
      assert.deepEqual(await record(recognition), ['start', { error, message: '' }, 'end']);
    } finally {
      if (saved === undefined) delete process.env.PULSE_SERVER;
      else process.env.PULSE_SERVER = saved;
    }
  });
}
