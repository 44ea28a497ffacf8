// The package's interfaces against the table of the Web Speech API draft's
// members (test/idl-table.js), with the binding's rules checked for every row
// (test/idl-checks.js). The same checks run on the page's classes in Chromium
// (test/browser-conformance.test.js).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import * as speech from '@vornic/speech-recognition';

import { checkInterfaces } from './idl-checks.js';
import { interfaces } from './idl-table.js';

const fakeHelper = fileURLToPath(new URL('./fake-helper.js', import.meta.url));

// An object of each interface, as a host gets it: results and errors from a
// recognition run against the fake helper.
async function instances() {
  const events = {};
  for (const [lang, phrases] of [
    ['echo', []],
    ['echo', [new speech.SpeechRecognitionPhrase('azure')]],
  ]) {
    const recognition = new speech.SpeechRecognition({ helperPath: fakeHelper });
    recognition.lang = lang;
    recognition.phrases = phrases;
    const ended = new Promise((resolve) => recognition.addEventListener('end', resolve));
    recognition.addEventListener('result', (event) => (events.result = event));
    recognition.addEventListener('error', (event) => (events.error = event));
    recognition.start();
    await ended;
  }
  const grammars = new speech.SpeechGrammarList();
  grammars.addFromString('#JSGF V1.0; grammar colors; public <color> = red | blue;', 1);
  return {
    SpeechRecognition: new speech.SpeechRecognition({ helperPath: fakeHelper }),
    SpeechRecognitionErrorEvent: events.error,
    SpeechRecognitionAlternative: events.result.results[0][0],
    SpeechRecognitionResult: events.result.results[0],
    SpeechRecognitionResultList: events.result.results,
    SpeechRecognitionEvent: events.result,
    SpeechGrammar: grammars.item(0),
    SpeechGrammarList: grammars,
    SpeechRecognitionPhrase: new speech.SpeechRecognitionPhrase('azure', 5),
  };
}

test('every interface as the Web IDL binding of the draft shapes it (Node)', async () => {
  const classes = { ...speech, Event, EventTarget };
  const results = await checkInterfaces({ classes, instances: await instances(), table: interfaces });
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
});
