// Compiled with tsc --noEmit only (tsconfig.page.json: the DOM's types, no
// Node): page code written the way MDN's Web Speech examples are, against the
// globals that the Electron part defines, and what the declarations refuse.
import type {} from '@vornic/speech-recognition/electron/page';
import { installSpeechRecognition } from '@vornic/speech-recognition/electron/page';

const SpeechRecognitionClass = window.SpeechRecognition || window.webkitSpeechRecognition;
const SpeechGrammarListClass = window.SpeechGrammarList || window.webkitSpeechGrammarList;

const colors = ['aqua', 'azure', 'beige', 'bisque', 'black', 'blue', 'brown', 'chocolate'];
const grammar = `#JSGF V1.0; grammar colors; public <color> = ${colors.join(' | ')};`;

const recognition = new SpeechRecognitionClass();
const speechRecognitionList = new SpeechGrammarListClass();
speechRecognitionList.addFromString(grammar, 1);
recognition.grammars = speechRecognitionList;
recognition.continuous = false;
recognition.lang = 'en-US';
recognition.interimResults = false;
recognition.maxAlternatives = 1;
recognition.processLocally = true;
recognition.phrases = [new SpeechRecognitionPhrase('azure', 5.0)];

const diagnostic = document.querySelector('.output') as HTMLElement;
const bg = document.querySelector('html') as HTMLElement;

document.body.onclick = () => {
  recognition.start();
  console.log('Ready to receive a color command.');
};

recognition.onresult = (event) => {
  const color = event.results[0][0].transcript;
  diagnostic.textContent = `Result received: ${color}.`;
  bg.style.backgroundColor = color;
  console.log(`Confidence: ${event.results[0][0].confidence}`);
};

recognition.onspeechend = () => {
  recognition.stop();
};

recognition.onnomatch = (event) => {
  diagnostic.textContent = "I didn't recognize that color.";
  console.log(event.results.length);
};

recognition.onerror = (event) => {
  diagnostic.textContent = `Error occurred in recognition: ${event.error}`;
  if (event.error === 'phrases-not-supported') recognition.phrases = [];
};

// Continuous dictation: finals appended, the open phrase after them.
const dictation: SpeechRecognition = new webkitSpeechRecognition();
dictation.continuous = true;
dictation.interimResults = true;
let finalTranscript = '';
dictation.addEventListener('result', (event: SpeechRecognitionEvent) => {
  let interimTranscript = '';
  for (let i = event.resultIndex; i < event.results.length; ++i) {
    if (event.results[i].isFinal) finalTranscript += event.results[i][0].transcript;
    else interimTranscript += event.results[i][0].transcript;
  }
  diagnostic.textContent = finalTranscript + interimTranscript;
});
for (const type of ['audiostart', 'soundstart', 'speechstart', 'soundend', 'audioend'] as const) {
  dictation.addEventListener(type, (event) => console.log(event.type));
}
dictation.onaudiostart = dictation.onaudioend = dictation.onsoundstart = dictation.onsoundend = null;
dictation.onstart = dictation.onend = () => {};
dictation.abort();

// Tests build events as a browser's own tests do.
const code: SpeechRecognitionErrorCode = 'no-speech';
dictation.dispatchEvent(new SpeechRecognitionErrorEvent('error', { error: code, message: '' }));

// What the declarations refuse.
// @ts-expect-error a result event has no error code
recognition.addEventListener('result', (event) => event.error);
// @ts-expect-error an error event has no results
recognition.onerror = (event) => event.results;
// @ts-expect-error not a Web Speech error code
new SpeechRecognitionErrorEvent('error', { error: 'oops' });
// @ts-expect-error transcripts are read-only
recognition.onresult = (event) => (event.results[0][0].transcript = '');
// @ts-expect-error continuous is a boolean
recognition.continuous = 'yes';
// @ts-expect-error maxAlternatives is a number
recognition.maxAlternatives = '1';
// @ts-expect-error phrases are SpeechRecognitionPhrase objects
recognition.phrases = ['azure'];
// @ts-expect-error no such event handler
recognition.onspeechpause = () => {};

// The page's class is the browser's: no helper path, no options.
// @ts-expect-error the page's constructor takes nothing
new SpeechRecognition({ helperPath: '/bin/sh' });
recognition.onwarning = (event) => console.log(event.message);
// @ts-expect-error a warning is no error event
recognition.onwarning = (event) => event.error;
// A page that installs the class itself over a channel of its own name.
const installed: boolean = installSpeechRecognition('speechChannel');

// On-device availability, as MDN's examples ask it.
SpeechRecognition.available({ langs: ['en-US'], processLocally: true }).then((result) => {
  if (result === 'unavailable') diagnostic.textContent = 'en-US is not available to download at this time.';
  else if (result === 'available') recognition.processLocally = true;
  else SpeechRecognition.install({ langs: ['en-US'], processLocally: true }).then(console.log);
});
recognition.unspokenPunctuation = true;
const grammarList = new SpeechGrammarList();
grammarList.addFromUri('https://example.com/colors.grxml', 0.5);
console.log(grammarList[0]?.weight);
