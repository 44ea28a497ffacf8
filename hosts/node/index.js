// SpeechRecognition for Node and Electron hosts: the Web Speech API's object,
// backed by the vornic-speech helper process and its line protocol.
import { spawn } from 'node:child_process';

/** Environment variable that names the helper when no helperPath is given. */
export const helperEnvironmentVariable = 'VORNIC_SPEECH_HELPER';

/** Where the Debian package installs the helper. */
export const installedHelperPath = '/usr/libexec/vornic/vornic-speech';

// After abort() the helper exits as soon as it sees its input close; one that
// does not is killed, so that end still comes.
const abortGrace = 2000;

// Enough of standard error for a diagnostic; a runaway helper cannot grow it.
const maxErrorOutput = 8192;

/** The helper to run: helperPath, else the environment variable, else the installed one. */
export function findHelper(helperPath) {
  if (typeof helperPath === 'string' && helperPath !== '') return helperPath;
  const fromEnvironment = process.env[helperEnvironmentVariable];
  if (fromEnvironment) return fromEnvironment;
  return installedHelperPath;
}

function processLanguage() {
  return new Intl.DateTimeFormat().resolvedOptions().locale;
}

export class SpeechRecognitionAlternative {
  #transcript;
  #confidence;

  constructor(transcript, confidence) {
    this.#transcript = transcript;
    this.#confidence = confidence;
  }

  get transcript() {
    return this.#transcript;
  }

  get confidence() {
    return this.#confidence;
  }
}

// Shared by a result (a list of alternatives) and the result list: indexed
// access, length, item() and iteration, read-only as in the Web API.
class ReadOnlyList {
  #items;

  constructor(items) {
    this.#items = Object.freeze([...items]);
    this.#items.forEach((value, index) => {
      Object.defineProperty(this, index, { value, enumerable: true });
    });
  }

  get length() {
    return this.#items.length;
  }

  item(index) {
    return this.#items[index] ?? null;
  }

  [Symbol.iterator]() {
    return this.#items[Symbol.iterator]();
  }
}

export class SpeechRecognitionResult extends ReadOnlyList {
  #isFinal;

  constructor(alternatives, isFinal) {
    super(alternatives);
    this.#isFinal = isFinal;
  }

  get isFinal() {
    return this.#isFinal;
  }
}

export class SpeechRecognitionResultList extends ReadOnlyList {}

export class SpeechRecognitionEvent extends Event {
  #resultIndex;
  #results;

  constructor(type, { resultIndex = 0, results }) {
    super(type);
    this.#resultIndex = resultIndex;
    this.#results = results;
  }

  get resultIndex() {
    return this.#resultIndex;
  }

  get results() {
    return this.#results;
  }
}

export class SpeechRecognitionErrorEvent extends Event {
  #error;
  #message;

  constructor(type, { error, message = '' }) {
    super(type);
    this.#error = error;
    this.#message = message;
  }

  get error() {
    return this.#error;
  }

  get message() {
    return this.#message;
  }
}

/** Not in the Web API: the helper wrote a line that is not one of its events. */
export class SpeechRecognitionWarningEvent extends Event {
  #message;

  constructor(type, { message }) {
    super(type);
    this.#message = message;
  }

  get message() {
    return this.#message;
  }
}

// The helper reports no confidence.
const unknownConfidence = 0;

function resultEvent(text, isFinal) {
  const alternative = new SpeechRecognitionAlternative(text, unknownConfidence);
  const results = new SpeechRecognitionResultList([
    new SpeechRecognitionResult([alternative], isFinal),
  ]);
  return new SpeechRecognitionEvent('result', { resultIndex: 0, results });
}

function describeExit(code, signal) {
  return signal
    ? `the speech helper was ended by ${signal} before its end event`
    : `the speech helper exited with status ${code} before its end event`;
}

function cannotStart(helperPath, error) {
  return {
    error: 'service-not-allowed',
    message: `cannot start the speech helper ${helperPath}: ${error.message}`,
  };
}

// One start() to its end: the child process and what it has said so far.
class Run {
  child = null;
  helperPath = '';
  interimResults = false;
  spawned = false;
  // Why it never ran: an error event's fields.
  failure = null;
  stopRequested = false;
  aborted = false;
  finished = false;
  endSeen = false;
  errorCode = null;
  lastText = undefined;
  warned = false;
  pending = '';
  errorOutput = '';
  killTimer = null;
}

export class SpeechRecognition extends EventTarget {
  #helperPath;
  #lang = processLanguage();
  #continuous = false;
  #interimResults = false;
  #run = null;
  #handlers = new Map();

  constructor(options = {}) {
    super();
    this.#helperPath = options.helperPath;
  }

  get lang() {
    return this.#lang;
  }

  set lang(value) {
    this.#lang = String(value);
  }

  // The helper listens until stop() or the end of its recognition either way;
  // kept so that code written for the Web API can set it.
  get continuous() {
    return this.#continuous;
  }

  set continuous(value) {
    this.#continuous = Boolean(value);
  }

  get interimResults() {
    return this.#interimResults;
  }

  set interimResults(value) {
    this.#interimResults = Boolean(value);
  }

  get onstart() {
    return this.#handler('start');
  }

  set onstart(value) {
    this.#setHandler('start', value);
  }

  get onresult() {
    return this.#handler('result');
  }

  set onresult(value) {
    this.#setHandler('result', value);
  }

  get onerror() {
    return this.#handler('error');
  }

  set onerror(value) {
    this.#setHandler('error', value);
  }

  get onend() {
    return this.#handler('end');
  }

  set onend(value) {
    this.#setHandler('end', value);
  }

  get onwarning() {
    return this.#handler('warning');
  }

  set onwarning(value) {
    this.#setHandler('warning', value);
  }

  start() {
    if (this.#run) {
      throw new DOMException('recognition has already started', 'InvalidStateError');
    }
    const run = new Run();
    this.#run = run;
    run.helperPath = findHelper(this.#helperPath);
    run.interimResults = this.#interimResults;
    const lang = this.#lang || processLanguage();
    if (lang.includes('\0')) {
      // It cannot be passed as an argument, and no locale has one.
      run.failure = { error: 'language-not-supported', message: 'the language tag holds a NUL' };
      setImmediate(() => this.#finish(run));
      return;
    }

    // No shell: the tag reaches the helper as one argument, whatever it holds.
    // Its own process group: a Ctrl-C meant for a terminal host must not kill
    // it mid-sentence. It still goes with the host, whose end closes its input.
    let child;
    try {
      child = spawn(run.helperPath, [lang], { stdio: ['pipe', 'pipe', 'pipe'], detached: true });
    } catch (error) {
      // A helper path that the system cannot take, such as one with a NUL.
      run.failure = cannotStart(run.helperPath, error);
      setImmediate(() => this.#finish(run));
      return;
    }
    run.child = child;

    child.on('spawn', () => {
      run.spawned = true;
      if (!run.aborted && !run.finished) this.dispatchEvent(new Event('start'));
    });
    child.on('error', (error) => {
      if (run.spawned) return;
      run.failure = cannotStart(run.helperPath, error);
      this.#finish(run);
    });
    // The helper may be gone when "stop" is written; its exit tells the rest.
    child.stdin.on('error', () => {});
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (chunk) => this.#read(run, chunk));
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (chunk) => {
      if (run.errorOutput.length < maxErrorOutput) {
        run.errorOutput = (run.errorOutput + chunk).slice(0, maxErrorOutput);
      }
    });
    // After every stream has closed, so that all output has been read.
    child.on('close', (code, signal) => this.#finish(run, code, signal));
  }

  stop() {
    const run = this.#run;
    if (!run || !run.child || run.stopRequested || run.aborted || run.finished) return;
    run.stopRequested = true;
    if (!run.child.stdin.writableEnded) run.child.stdin.write('stop\n');
  }

  abort() {
    const run = this.#run;
    if (!run || run.aborted || run.finished) return;
    run.aborted = true;
    if (!run.child) return;
    run.child.stdin.end();
    run.killTimer = setTimeout(() => run.child.kill('SIGKILL'), abortGrace);
  }

  #read(run, chunk) {
    if (run.aborted || run.endSeen) return;
    const lines = (run.pending + chunk).split('\n');
    run.pending = lines.pop();
    for (const line of lines) {
      this.#line(run, line);
      if (run.aborted || run.endSeen) return;
    }
  }

  // A line ending in \r\n parses too: JSON allows the \r as white space.
  #line(run, line) {
    if (line.trim() === '') return;
    let event = null;
    try {
      event = JSON.parse(line);
    } catch {
      // Reported below like any other line that is not an event.
    }
    const type = event !== null && typeof event === 'object' ? event.type : undefined;
    if (type === 'result' && typeof event.text === 'string') {
      if (run.errorCode !== null) return;
      run.lastText = event.text;
      if (run.interimResults) this.dispatchEvent(resultEvent(event.text, false));
    } else if (type === 'error' && typeof event.error === 'string') {
      run.errorCode ??= event.error;
    } else if (type === 'end') {
      run.endSeen = true;
      // Nothing more to say to it; the helper exits right after its end.
      run.child.stdin.end();
    } else if (!run.warned) {
      run.warned = true;
      const shown = line.length > 200 ? `${line.slice(0, 200)}…` : line;
      this.dispatchEvent(
        new SpeechRecognitionWarningEvent('warning', {
          message: `ignored a line from the speech helper that is not an event: ${shown}`,
        }),
      );
    }
  }

  #finish(run, code = null, signal = null) {
    if (run.finished) return;
    run.finished = true;
    clearTimeout(run.killTimer);
    // A last line without a line feed.
    if (run.pending !== '' && !run.aborted && !run.endSeen) {
      const last = run.pending;
      run.pending = '';
      this.#line(run, last);
    }

    const diagnostic = run.errorOutput.trim();
    let error = null;
    if (run.aborted) {
      error = { error: 'aborted', message: 'recognition was aborted' };
    } else if (run.failure) {
      error = run.failure;
    } else if (run.errorCode !== null) {
      error = { error: run.errorCode, message: diagnostic };
    } else if (!run.endSeen) {
      const exit = describeExit(code, signal);
      error = { error: 'network', message: diagnostic ? `${exit}: ${diagnostic}` : exit };
    }

    if (error) {
      this.dispatchEvent(new SpeechRecognitionErrorEvent('error', error));
    } else if (run.lastText !== undefined) {
      // The helper's lines carry no final flag: an end without an error means
      // its last text was final (a final result, or the wait after "stop").
      this.dispatchEvent(resultEvent(run.lastText, true));
    }
    // Idle before end, so that an end handler may start again.
    this.#run = null;
    this.dispatchEvent(new Event('end'));
  }

  #handler(type) {
    return this.#handlers.get(type)?.handler ?? null;
  }

  // As an HTML event handler attribute: one listener, added when a handler is
  // first set and kept in its place when the handler is replaced.
  #setHandler(type, value) {
    const handler = typeof value === 'function' ? value : null;
    const entry = this.#handlers.get(type);
    if (handler === null) {
      if (entry) {
        this.removeEventListener(type, entry.listener);
        this.#handlers.delete(type);
      }
    } else if (entry) {
      entry.handler = handler;
    } else {
      const added = { handler, listener: (event) => added.handler.call(this, event) };
      this.#handlers.set(type, added);
      this.addEventListener(type, added.listener);
    }
  }
}

export default SpeechRecognition;
