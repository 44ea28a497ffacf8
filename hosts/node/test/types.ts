// Compiled with tsc --noEmit only: uses the package the way a TypeScript host
// does, and marks what the declarations must refuse.
import SpeechRecognitionDefault, {
  SpeechGrammarList,
  SpeechRecognition,
  SpeechRecognitionAlternative,
  SpeechRecognitionErrorEvent,
  SpeechRecognitionEvent,
  SpeechRecognitionPhrase,
  SpeechRecognitionResult,
  SpeechRecognitionResultList,
  resultsData,
  resultsFromData,
  type AvailabilityStatus,
  findHelper,
  helperEnvironmentVariable,
  installedHelperPath,
  type SpeechRecognitionErrorCode,
} from '@vornic/speech-recognition';

const recognition: SpeechRecognition = new SpeechRecognitionDefault({ helperPath: findHelper() });
new SpeechRecognition();
recognition.lang = 'en-US';
recognition.continuous = true;
recognition.interimResults = true;

recognition.onresult = function (event) {
  const self: SpeechRecognition = this;
  const first = event.results[event.resultIndex];
  const transcript: string = first[0].transcript;
  const confidence: number = first.item(0)?.confidence ?? 0;
  const final: boolean = first.isFinal;
  for (const result of event.results) {
    for (const alternative of result) console.log(alternative.transcript);
  }
  console.log(self, transcript, confidence, final, event.results.length);
};
recognition.onerror = (event) => {
  const code: SpeechRecognitionErrorCode = event.error;
  console.log(code, event.message.length);
};
recognition.onstart = recognition.onend = () => {};
recognition.onwarning = (event) => console.log(event.message);
recognition.onend = null;

recognition.addEventListener('result', (event) => console.log(event.results[0][0].transcript));
recognition.addEventListener('error', (event) => console.log(event.error), { once: true });
recognition.addEventListener('end', () => {}, { signal: new AbortController().signal });
recognition.addEventListener('audiostart', (event: Event) => console.log(event.type));
recognition.removeEventListener('end', () => {});

recognition.start();
recognition.stop();
recognition.abort();

const name: 'VORNIC_SPEECH_HELPER' = helperEnvironmentVariable;
const installed: string = installedHelperPath;
console.log(name, installed);

// Hosts hand these on, so they are constructible as in the Web API.
const error = new SpeechRecognitionErrorEvent('error', { error: 'no-speech' });
recognition.dispatchEvent(error);

// What the declarations refuse.
// @ts-expect-error a result event has no error code
recognition.addEventListener('result', (event) => event.error);
// @ts-expect-error an error event has no results
recognition.onerror = (event) => event.results;
// @ts-expect-error not a Web Speech error code
new SpeechRecognitionErrorEvent('error', { error: 'oops' });
// @ts-expect-error results are read-only
recognition.onresult = (event: SpeechRecognitionEvent) => (event.results[0] = event.results[0]);
// @ts-expect-error lang is a string
recognition.lang = 42;
new SpeechRecognition({ helperPath: '/opt/app/vornic-speech', noSpeechTimeout: 5000 });
// @ts-expect-error the options take no other keys
new SpeechRecognition({ helper: '/usr/bin/true' });

// The Electron part, with Electron's objects as the app passes them in.
import { EventEmitter } from 'node:events';
import { serveSpeechRecognition, isLanguageTag } from '@vornic/speech-recognition/electron/main';
import { exposeSpeechRecognition } from '@vornic/speech-recognition/electron/preload';

const ipcMain = new EventEmitter();
const served = serveSpeechRecognition(ipcMain, { helperPath: '/opt/app/vornic-speech' });
served.close();
const tag: unknown = 'en-US';
if (isLanguageTag(tag)) console.log(tag.toLowerCase());
const defined: boolean = exposeSpeechRecognition({
  contextBridge: { exposeInMainWorld: () => {} },
  ipcRenderer: { send: () => {}, on: () => {} },
});
console.log(defined);
// @ts-expect-error the renderer-facing options take no helper
serveSpeechRecognition(ipcMain, { helper: '/bin/sh' });

// The other types of the current draft.
const list = new SpeechGrammarList();
list.addFromString('#JSGF V1.0;', 1);
recognition.grammars = list;
recognition.maxAlternatives = 1;
recognition.processLocally = true;
recognition.phrases = [new SpeechRecognitionPhrase('azure', 5)];
recognition.onnomatch = (event) => console.log(event.results.length);
recognition.onspeechend = () => recognition.stop();
const results: SpeechRecognitionResultList = resultsFromData([
  { isFinal: true, alternatives: [{ transcript: 'hello', confidence: 1 }] },
]);
const first: SpeechRecognitionResult = results[0];
const alternative: SpeechRecognitionAlternative = first[0];
console.log(alternative.transcript, list[0]?.src);
// @ts-expect-error made by the recognition only, as in a browser
new SpeechRecognitionAlternative('hello', 1);
// @ts-expect-error not a Web Speech error code of the draft
new SpeechRecognitionErrorEvent('error', { error: 'bad-grammar' });
recognition.unspokenPunctuation = true;
list.addFromUri('https://example.com/colors.grxml');
void SpeechRecognition.available({ langs: ['en-US'], processLocally: true }).then((status: AvailabilityStatus) =>
  SpeechRecognition.install({ langs: [status] }),
);
recognition.dispatchEvent(new SpeechRecognitionEvent('result', { resultIndex: 0, results }));
console.log(structuredClone(resultsData(results))[0].alternatives[0].transcript);
// @ts-expect-error "phrases-not-supported" is a code, "phrases-unsupported" is not
const wrongCode: SpeechRecognitionErrorCode = 'phrases-unsupported';
console.log(wrongCode);
