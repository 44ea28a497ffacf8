#!/usr/bin/env node
// Prints the live transcript of the default microphone, phrase by phrase:
//   node examples/transcribe.js [LANGUAGE-TAG]
// Each phrase is printed as final once the speaker pauses. Enter finishes,
// Ctrl-D cancels; Ctrl-C finishes too, and a second Ctrl-C cancels.
import { createInterface } from 'node:readline';

import { SpeechRecognition } from '@vornic/speech-recognition';

const recognition = new SpeechRecognition();
if (process.argv[2]) recognition.lang = process.argv[2];
recognition.interimResults = true;
recognition.continuous = true;

// On a terminal the open phrase rewrites one line; elsewhere (a pipe, a log)
// each version is a line of its own.
const terminal = process.stdout.isTTY;
const clearLine = terminal ? '\r\x1b[K' : '';

recognition.addEventListener('start', () => {
  console.error(`Listening (${recognition.lang}). Enter: finish, Ctrl-D: cancel.`);
});

recognition.addEventListener('result', (event) => {
  // From the first result that changed: a phrase made final, or the open one.
  for (let i = event.resultIndex; i < event.results.length; i += 1) {
    const result = event.results[i];
    const text = result[0].transcript.trim();
    if (result.isFinal) {
      process.stdout.write(`${clearLine}final: ${text}\n`);
    } else {
      process.stdout.write(terminal ? `${clearLine}${text}` : `partial: ${text}\n`);
    }
  }
});

recognition.addEventListener('error', (event) => {
  process.stdout.write(clearLine);
  const detail = event.message ? ` (${event.message})` : '';
  console.error(`error: ${event.error}${detail}`);
  process.exitCode = 1;
});

const input = createInterface({ input: process.stdin });
let finished = false;
input.on('line', () => recognition.stop());
input.on('close', () => finished || recognition.abort());

let interrupts = 0;
process.on('SIGINT', () => {
  interrupts += 1;
  if (interrupts === 1) recognition.stop();
  else recognition.abort();
});

recognition.addEventListener('end', () => {
  finished = true;
  input.close();
  process.stdin.destroy();
  process.removeAllListeners('SIGINT');
});

recognition.start();
