// SpeechRecognition against the built helper, which captures recorded speech
// played through a private sound server (test/speech.js).
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { SpeechRecognition } from '@vornic/speech-recognition';

import { helper, nextRecording, recording, transcriptOf, wav, withSpeech, wordsInOrder } from './speech.js';

const expectedWords = transcriptOf(recording);
const nextWords = transcriptOf(nextRecording);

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
    const hearing = ['audiostart', 'soundstart', 'speechstart', 'speechend', 'soundend', 'audioend'];
    for (const type of [...hearing, 'nomatch']) recognition.addEventListener(type, () => push(type));
    // Finals never change: each event's first results are those already final.
    const finals = [];
    recognition.onresult = (event) => {
      const results = [...event.results];
      results.forEach((result, i) => {
        if (i < finals.length) assert.equal(result[0].transcript, finals[i], 'a final changed');
        else if (result.isFinal) finals.push(result[0].transcript);
      });
      assert.equal(event.resultIndex, results.length - 1);
      const last = results.at(-1);
      const { transcript } = last[0];
      push({ result: transcript, isFinal: last.isFinal, index: event.resultIndex, finals: [...finals] });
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

const wordsOf = (text) => text.trim().split(/\s+/).filter(Boolean);

test('speech: two sentences with a pause make two final phrases, in the Web Speech event order', { timeout: 90000 }, async () => {
  const items = ['silence:0.5', wav(recording), 'silence:2.5', wav(nextRecording)];
  await withSpeech(items, async () => {
    const recognition = new SpeechRecognition({ helperPath: helper });
    recognition.lang = 'en-US';
    recognition.continuous = true;
    recognition.interimResults = true;
    // Stop once both recordings (3 s and 5.3 s) and a pause have been
    // captured, as a user stops after speaking: audio captured by the stop is
    // decoded however far the recogniser lags behind.
    let stopTimer;
    const events = await record(recognition, (event) => {
      if (event === 'start') stopTimer = setTimeout(() => recognition.stop(), 13500);
    });
    clearTimeout(stopTimer);
    const shown = JSON.stringify(events);

    const firstResult = events.findIndex((event) => event.result !== undefined);
    assert.deepEqual(events.slice(0, firstResult), ['start', 'audiostart', 'soundstart', 'speechstart'], shown);
    assert.deepEqual(events.slice(-3), ['soundend', 'audioend', 'end'], shown);
    assert.equal(events.filter((event) => event === 'end').length, 1);
    const interim = events.filter((event) => event.result !== undefined && !event.isFinal);
    assert.ok(interim.length >= 2, `partial results while the recordings play: ${shown}`);
    // Each final result comes right after its speechend.
    events.forEach((event, i) => {
      if (event.isFinal) assert.equal(events[i - 1], 'speechend', shown);
    });

    const { finals } = events.findLast((event) => event.result !== undefined);
    assert.ok(finals.length >= 2, `a final phrase per sentence: ${shown}`);
    const first = wordsInOrder(finals[0], expectedWords);
    assert.ok(first * 2 >= expectedWords.length, `"${finals[0]}" for "${expectedWords.join(' ')}"`);
    const rest = finals.slice(1).join('');
    const second = wordsInOrder(rest, nextWords);
    assert.ok(second * 2 >= nextWords.length, `"${rest}" for "${nextWords.join(' ')}"`);
    assert.ok(finals.slice(1).every((text) => text.startsWith(' ')), 'later phrases start with a space');
  });
});

test('speech: continuous false with stop() on speechend: one final phrase, then end by itself', { timeout: 60000 }, async () => {
  const items = ['silence:0.5', wav(recording), 'silence:3', wav(nextRecording)];
  await withSpeech(items, async () => {
    const recognition = new SpeechRecognition({ helperPath: helper });
    recognition.lang = 'en-US';
    // As MDN's examples do.
    recognition.onspeechend = () => recognition.stop();
    const events = await record(recognition);
    const shown = JSON.stringify(events);
    assert.deepEqual(
      events.map((event) => (event.result === undefined ? event : 'result')),
      ['start', 'audiostart', 'soundstart', 'speechstart', 'speechend', 'result', 'soundend', 'audioend', 'end'],
      shown,
    );
    const result = events.find((event) => event.result !== undefined);
    assert.equal(result.isFinal, true);
    const heard = wordsInOrder(result.result, expectedWords);
    assert.ok(heard * 2 >= expectedWords.length, `"${result.result}" for "${expectedWords.join(' ')}"`);
    // Nothing of the second sentence: it came after the first final.
    assert.ok(wordsOf(result.result).length <= expectedWords.length + 2, shown);
  });
});

test('speech: abort() gives "aborted" and one end, and no result after it', { timeout: 60000 }, async () => {
  await withSpeech([wav(recording)], async () => {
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
      'speechend',
      'soundend',
      'audioend',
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
