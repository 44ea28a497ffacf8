// SpeechRecognition for Node and Electron hosts: the Web Speech API's object,
// backed by the vornic-speech helper process and its line protocol.
import { spawn } from 'node:child_process';

import {
  SpeechGrammarList,
  SpeechRecognitionErrorEvent,
  SpeechRecognitionEvent,
  SpeechRecognitionWarningEvent,
  errorCodes,
  eventTypes,
  exposeInterface,
  namedAccessor,
  phraseArray,
  resultsFromData,
  toDOMString,
  toEventHandler,
  toUnsignedLong,
} from './events.js';
import { availability, installed } from './availability.js';
import { close, follow, noPhrases, transcriptOf } from './phrases.js';

export {
  SpeechGrammar,
  SpeechGrammarList,
  SpeechRecognitionAlternative,
  SpeechRecognitionErrorEvent,
  SpeechRecognitionEvent,
  SpeechRecognitionPhrase,
  SpeechRecognitionResult,
  SpeechRecognitionResultList,
  SpeechRecognitionWarningEvent,
  errorCodes,
  eventTypes,
  resultsData,
  resultsFromData,
} from './events.js';

/** Environment variable that names the helper when no helperPath is given. */
export const helperEnvironmentVariable = 'VORNIC_SPEECH_HELPER';

/** Where the Debian package installs the helper. */
export const installedHelperPath = '/usr/libexec/vornic/vornic-speech';

// The helper promises its end within 4 s of "stop"; past this bound it is
// taken for hung and its process group is ended.
const stopBound = 10000;

// Between SIGTERM to the helper's process group (on abort() or past the stop
// bound) and SIGKILL to whatever is left of it.
const killGrace = 2000;

// Once the helper has exited, its last output is read for this long; a
// descendant that still holds the pipes open does not delay the end longer.
const exitGrace = 250;

// Text unchanged for this long makes a final result: longer than the pauses
// inside a sentence and the helper's revisions at an utterance's close (at most
// 0.86 s and 1.17 s measured with tools/measure-pause.js; see the README). The
// Linux backend's tests read this value and fail when the decoder needs more
// silence than this to close an utterance (tests/linux/pocketsphinx_task_test.cpp).
const phrasePause = 1500;

// Without words for this long after start(), a recognition ends with
// "no-speech", as Chromium's does after 8 seconds.
const noSpeechTimeout = 8000;

// Once the helper's end event has been read, its exit is awaited this long
// for its status; then the run ends all the same, and the helper's process
// group is ended as on abort().
const endGrace = 1000;

// The longest real line is the whole transcript; an unfinished line past this
// is dropped rather than held.
const maxLineBytes = 16 * 1024 * 1024;

// The helper writes UTF-8 only: a line that is not is not one of its events.
const utf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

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

// The helper reports no confidence. A final result gets 1, so that a filter
// on a confidence threshold keeps it; an interim one 0.
const finalConfidence = 1;
const interimConfidence = 0;

// A result as plain data (resultsFromData makes the objects).
function result(words, index, isFinal) {
  const transcript = transcriptOf(words, index);
  const confidence = isFinal ? finalConfidence : interimConfidence;
  return { isFinal, alternatives: [{ transcript, confidence }] };
}

// The helper leads a process group of its own (it is spawned detached).
function signalGroup(pid, signal) {
  try {
    process.kill(-pid, signal);
  } catch {
    // Every member has exited.
  }
}

function groupExists(pid) {
  try {
    process.kill(-pid, 0);
    return true;
  } catch (error) {
    return error.code === 'EPERM';
  }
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
  continuous = false;
  interimResults = false;
  spawned = false;
  // Why it never ran: an error event's fields.
  failure = null;
  stopRequested = false;
  aborted = false;
  finished = false;
  endSeen = false;
  errorCode = null;
  warned = false;
  // The results so far (phrases.js), and the final ones as dispatched.
  phrases = noPhrases;
  finalResults = [];
  // A result line came, with or without words.
  resultSeen = false;
  // audiostart and soundstart were dispatched; speech is open (speechstart
  // without its speechend).
  heard = false;
  speaking = false;
  // Not continuous, and the first final result has come: later text is dropped.
  closed = false;
  pauseTimer = null;
  // The phrase end, deferred until output read meanwhile has been taken in.
  pauseCheck = null;
  // The bytes of the unfinished line, in pieces, and their total length.
  pending = [];
  pendingBytes = 0;
  // Skipping the rest of a line that passed maxLineBytes.
  overlong = false;
  errorOutput = '';
  // Set once the helper has exited: its exit code and signal.
  exit = null;
  // Past the stop bound without an end event.
  unanswered = false;
  // Finish on the helper's exit rather than on the close of every pipe.
  finishOnExit = false;
  stopTimer = null;
  killTimer = null;
  exitTimer = null;
  // Armed from the helper's start until words come; it ends the run with "no-speech".
  noSpeechTimer = null;
  noSpeech = false;
  endTimer = null;
}

export class SpeechRecognition extends EventTarget {
  #helperPath;
  #noSpeechTimeout;
  #lang = processLanguage();
  #continuous = false;
  #interimResults = false;
  #maxAlternatives = 1;
  #processLocally = false;
  #unspokenPunctuation = false;
  #grammars = new SpeechGrammarList();
  #phrases = phraseArray();
  #run = null;
  #handlers = new Map();

  constructor(options = {}) {
    super();
    this.#helperPath = options.helperPath;
    const timeout = options.noSpeechTimeout ?? noSpeechTimeout;
    if (typeof timeout !== 'number' || !(timeout > 0)) {
      throw new RangeError('noSpeechTimeout must be a positive number of milliseconds, or Infinity');
    }
    this.#noSpeechTimeout = timeout;
  }

  get lang() {
    return this.#lang;
  }

  set lang(value) {
    this.#lang = toDOMString(value);
  }

  // false: the recognition ends after its first final result; true: it runs
  // until stop() or abort().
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

  // Kept for code written for the Web API: the helper gives one alternative.
  get maxAlternatives() {
    return this.#maxAlternatives;
  }

  set maxAlternatives(value) {
    this.#maxAlternatives = toUnsignedLong(value);
  }

  // Kept: the helper runs on the device wherever its recogniser can (see the README).
  get processLocally() {
    return this.#processLocally;
  }

  set processLocally(value) {
    this.#processLocally = Boolean(value);
  }

  // Kept, not used: the helper takes no grammar, as browsers take none today.
  get grammars() {
    return this.#grammars;
  }

  set grammars(value) {
    if (!(value instanceof SpeechGrammarList)) {
      throw new TypeError('grammars must be a SpeechGrammarList');
    }
    this.#grammars = value;
  }

  // Phrases for contextual biasing: the helper has none, so start() with any
  // ends with "phrases-not-supported".
  get phrases() {
    return this.#phrases.array;
  }

  set phrases(value) {
    this.#phrases.replace(value);
  }

  // Kept, not used: the helper's text is punctuated as its recogniser gives it
  // (macOS 13 and later punctuate; PocketSphinx does not).
  get unspokenPunctuation() {
    return this.#unspokenPunctuation;
  }

  set unspokenPunctuation(value) {
    this.#unspokenPunctuation = Boolean(value);
  }

  // start(audioTrack) is not offered: the helper captures the default
  // microphone, and Node has no MediaStreamTrack.
  start(...audioTrack) {
    const running = this.#run !== null;
    if (audioTrack.length > 0) {
      throw new TypeError("Failed to execute 'start' on 'SpeechRecognition': no MediaStreamTrack can be taken");
    }
    if (running) {
      throw new DOMException('recognition has already started', 'InvalidStateError');
    }
    const run = new Run();
    this.#run = run;
    run.helperPath = findHelper(this.#helperPath);
    run.continuous = this.#continuous;
    run.interimResults = this.#interimResults;
    const lang = this.#lang || processLanguage();
    if (lang.includes('\0')) {
      // It cannot be passed as an argument, and no locale has one.
      run.failure = { error: 'language-not-supported', message: 'the language tag holds a NUL' };
      setImmediate(() => this.#finish(run));
      return;
    }
    if (this.#phrases.array.length > 0) {
      run.failure = {
        error: 'phrases-not-supported',
        message: 'the speech helper offers no contextual biasing',
      };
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
      if (run.finishOnExit) {
        this.#terminate(run);
      } else if (!run.finished) {
        if (this.#noSpeechTimeout !== Infinity && !run.heard) {
          run.noSpeechTimer = setTimeout(() => this.#noSpeech(run), this.#noSpeechTimeout);
        }
        this.dispatchEvent(new Event('start'));
      }
    });
    child.on('error', (error) => {
      if (run.spawned) return;
      run.failure = cannotStart(run.helperPath, error);
      this.#finish(run);
    });
    // The helper may be gone when "stop" is written; its exit tells the rest.
    child.stdin.on('error', () => {});
    // Bytes, not text: a line is decoded once it is whole.
    child.stdout.on('data', (chunk) => this.#read(run, chunk));
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (chunk) => {
      if (run.errorOutput.length < maxErrorOutput) {
        run.errorOutput = (run.errorOutput + chunk).slice(0, maxErrorOutput);
      }
    });
    child.on('exit', (code, signal) => {
      run.exit = { code, signal };
      if (run.finishOnExit || run.endSeen) this.#finishAfterExit(run);
    });
    // After every stream has closed, so that all output has been read.
    child.on('close', (code, signal) => this.#finish(run, code, signal));
  }

  stop() {
    const run = this.#run;
    if (run) this.#requestStop(run);
  }

  // No words since the start: the helper is ended as on abort(), and the run
  // ends with "no-speech". A stop already asked for ends the run by itself.
  #noSpeech(run) {
    if (run.heard || run.stopRequested || run.aborted || run.finished || run.endSeen) return;
    run.noSpeech = true;
    run.child.stdin.end();
    this.#endGroup(run);
  }

  #requestStop(run) {
    if (!run.child || run.stopRequested || run.aborted || run.finished) return;
    run.stopRequested = true;
    if (!run.child.stdin.writableEnded) run.child.stdin.write('stop\n');
    run.stopTimer = setTimeout(() => {
      run.unanswered = !run.endSeen;
      this.#endGroup(run);
    }, stopBound);
  }

  abort() {
    const run = this.#run;
    if (!run || run.aborted || run.finished) return;
    run.aborted = true;
    if (!run.child) return;
    // Its input's end alone cancels the helper; the signal also reaches a
    // wrapper's descendants, which may hold its output open.
    run.child.stdin.end();
    this.#endGroup(run);
  }

  // SIGTERM to the helper's process group, SIGKILL to what is left of it after
  // the grace; the run ends on the helper's exit.
  #endGroup(run) {
    if (run.finishOnExit) return;
    run.finishOnExit = true;
    // Else when it has started; a helper that cannot start finishes the run by its error.
    if (run.spawned) this.#terminate(run);
  }

  #terminate(run) {
    signalGroup(run.child.pid, 'SIGTERM');
    run.killTimer = setTimeout(() => signalGroup(run.child.pid, 'SIGKILL'), killGrace);
    if (run.exit) this.#finishAfterExit(run);
  }

  #finishAfterExit(run) {
    if (run.exitTimer === null && !run.finished) {
      const { code, signal } = run.exit;
      run.exitTimer = setTimeout(() => this.#finish(run, code, signal), exitGrace);
    }
  }

  // Splits the output into lines, looking for a line feed only in the new
  // bytes: the cost stays linear in the output, however long a line.
  #read(run, chunk) {
    let start = 0;
    // Past abort(), the end event or the no-speech wait, what comes is dropped.
    while (!run.aborted && !run.noSpeech && !run.endSeen) {
      const newline = chunk.indexOf(0x0a, start);
      const piece = chunk.subarray(start, newline === -1 ? chunk.length : newline);
      if (run.overlong) {
        // Skipped up to its line feed.
      } else if (run.pendingBytes + piece.length > maxLineBytes) {
        run.pending = [];
        run.pendingBytes = 0;
        run.overlong = true;
        this.#warn(run, `ignored a line from the speech helper longer than ${maxLineBytes} bytes`);
      } else if (piece.length > 0) {
        run.pending.push(piece);
        run.pendingBytes += piece.length;
      }
      if (newline === -1) return;
      if (run.overlong) run.overlong = false;
      else this.#bytes(run, this.#takePending(run));
      start = newline + 1;
    }
  }

  #takePending(run) {
    const bytes = Buffer.concat(run.pending, run.pendingBytes);
    run.pending = [];
    run.pendingBytes = 0;
    return bytes;
  }

  #bytes(run, bytes) {
    let line;
    try {
      line = utf8.decode(bytes);
    } catch {
      const shown = new TextDecoder().decode(bytes.subarray(0, 200));
      this.#warn(run, `ignored a line from the speech helper that is not UTF-8: ${shown}`);
      return;
    }
    this.#line(run, line);
  }

  // At most once per start(): one line is enough to diagnose a helper.
  #warn(run, message) {
    if (run.warned) return;
    run.warned = true;
    this.dispatchEvent(new SpeechRecognitionWarningEvent('warning', { message }));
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
      if (run.errorCode === null && !run.closed) this.#transcript(run, event.text);
    } else if (type === 'error' && typeof event.error === 'string') {
      run.errorCode ??= event.error;
    } else if (type === 'end') {
      run.endSeen = true;
      // Nothing more to say to it; the helper exits right after its end.
      run.child.stdin.end();
      // Its last line is read: a descendant holding the pipes cannot delay the end,
      // nor a helper that does not exit.
      if (run.exit) {
        this.#finishAfterExit(run);
      } else {
        run.endTimer = setTimeout(() => {
          // Exited meanwhile: its exit finishes the run.
          if (run.exit) return;
          signalGroup(run.child.pid, 'SIGTERM');
          run.killTimer ??= setTimeout(() => signalGroup(run.child.pid, 'SIGKILL'), killGrace);
          this.#finish(run);
        }, endGrace);
      }
    } else {
      const shown = line.length > 200 ? `${line.slice(0, 200)}…` : line;
      this.#warn(run, `ignored a line from the speech helper that is not an event: ${shown}`);
    }
  }

  // A new running transcript: the open result's words, if they changed.
  #transcript(run, text) {
    run.resultSeen = true;
    const before = run.phrases.current;
    run.phrases = follow(run.phrases, text);
    const words = run.phrases.current;
    if (words.length === before.length && words.every((word, i) => word === before[i])) return;
    clearTimeout(run.pauseTimer);
    clearImmediate(run.pauseCheck);
    // A revision may take the open words away; the next words reopen it.
    if (words.length === 0) return;
    // A result means that audio and speech were heard.
    const live = () => !run.aborted && !run.finished;
    if (!run.heard) {
      run.heard = true;
      clearTimeout(run.noSpeechTimer);
      this.dispatchEvent(new Event('audiostart'));
      if (live()) this.dispatchEvent(new Event('soundstart'));
    }
    if (!run.speaking && live()) {
      run.speaking = true;
      this.dispatchEvent(new Event('speechstart'));
    }
    if (run.interimResults && live()) this.dispatchEvent(this.#resultEvent(run, true));
    if (live()) {
      run.pauseTimer = setTimeout(() => {
        // Expired timers run before the event loop reads its pipes: after a
        // time too busy to read, what the helper wrote meanwhile goes first.
        run.pauseCheck = setImmediate(() => this.#phraseEnd(run));
      }, phrasePause);
    }
  }

  // The open result has not changed for the pause: it becomes final.
  #phraseEnd(run) {
    if (run.aborted || run.finished || run.closed) return;
    this.#closePhrase(run);
    if (!run.continuous && !run.aborted && !run.finished) {
      // As in a browser: one final result, then the end.
      run.closed = true;
      this.#requestStop(run);
    }
  }

  #closePhrase(run) {
    if (run.phrases.current.length === 0) return;
    run.phrases = close(run.phrases);
    const index = run.finalResults.length;
    run.finalResults.push(result(run.phrases.finals[index], index, true));
    if (run.speaking) {
      run.speaking = false;
      this.dispatchEvent(new Event('speechend'));
      if (run.aborted) return;
    }
    this.dispatchEvent(this.#resultEvent(run, false));
  }

  // The finals, and the open result after them when `open`; resultIndex is
  // the first result that changed: the open one, or the newest final.
  #resultEvent(run, open) {
    const results = [...run.finalResults];
    if (open) results.push(result(run.phrases.current, results.length, false));
    return new SpeechRecognitionEvent('result', {
      resultIndex: results.length - 1,
      results: resultsFromData(results),
    });
  }

  #finish(run, code = null, signal = null) {
    if (run.finished) return;
    run.finished = true;
    clearTimeout(run.pauseTimer);
    clearImmediate(run.pauseCheck);
    clearTimeout(run.stopTimer);
    clearTimeout(run.exitTimer);
    clearTimeout(run.noSpeechTimer);
    clearTimeout(run.endTimer);
    // SIGKILL stays due only while a descendant of the helper holds on.
    if (run.killTimer !== null && !groupExists(run.child.pid)) clearTimeout(run.killTimer);
    // A descendant may still hold the pipes open: stop reading them.
    run.child?.stdout.destroy();
    run.child?.stderr.destroy();
    // A last line without a line feed.
    if (run.pendingBytes > 0 && !run.overlong && !run.aborted && !run.noSpeech && !run.endSeen) {
      this.#bytes(run, this.#takePending(run));
    }

    const diagnostic = run.errorOutput.trim();
    let error = null;
    if (run.aborted) {
      error = { error: 'aborted', message: 'recognition was aborted' };
    } else if (run.failure) {
      error = run.failure;
    } else if (run.errorCode !== null && errorCodes.includes(run.errorCode)) {
      error = { error: run.errorCode, message: diagnostic };
    } else if (run.errorCode !== null) {
      // No Web Speech code: the helper is not the one this package knows.
      const unknown = `the speech helper reported the unknown error "${run.errorCode}"`;
      error = { error: 'network', message: diagnostic ? `${unknown}: ${diagnostic}` : unknown };
    } else if (run.noSpeech) {
      const seconds = this.#noSpeechTimeout / 1000;
      error = { error: 'no-speech', message: `no speech was heard within ${seconds} seconds of start` };
    } else if (run.unanswered) {
      const silence = `the speech helper did not answer within ${stopBound / 1000} seconds of stop`;
      error = { error: 'network', message: diagnostic ? `${silence}: ${diagnostic}` : silence };
    } else if (!run.endSeen) {
      const exit = describeExit(code, signal);
      error = { error: 'network', message: diagnostic ? `${exit}: ${diagnostic}` : exit };
    }

    // The helper's lines carry no final flag: an end without an error means
    // that its last text was final (a final result, or the wait after "stop").
    if (!error && !run.closed) {
      this.#closePhrase(run);
      // A final result with no words at all: as the Web API defines nomatch.
      if (run.resultSeen && run.finalResults.length === 0) {
        this.dispatchEvent(
          new SpeechRecognitionEvent('nomatch', { results: resultsFromData([]) }),
        );
      }
    }
    if (run.speaking) this.dispatchEvent(new Event('speechend'));
    if (run.heard) {
      this.dispatchEvent(new Event('soundend'));
      this.dispatchEvent(new Event('audioend'));
    }
    if (error) this.dispatchEvent(new SpeechRecognitionErrorEvent('error', error));
    // Idle before end, so that an end handler may start again.
    this.#run = null;
    this.dispatchEvent(new Event('end'));
  }

  /** "available" when the helper offers every language of options.langs (see availability.js). */
  static async available(options) {
    return availability(options, SpeechRecognition);
  }

  /** The helper cannot fetch a language: true only when every one is offered already. */
  static async install(options) {
    return installed(options, SpeechRecognition);
  }

  static {
    for (const type of eventTypes) {
      const name = `on${type}`;
      const accessor = namedAccessor(
        name,
        function () {
          return this.#handler(type);
        },
        function (value) {
          this.#setHandler(type, value);
        },
      );
      Object.defineProperty(this.prototype, name, accessor);
    }
  }

  #handler(type) {
    return this.#handlers.get(type)?.handler ?? null;
  }

  // As an HTML event handler attribute: one listener, added when a handler is
  // first set and kept in its place when the handler is replaced.
  #setHandler(type, value) {
    const handler = toEventHandler(value);
    const entry = this.#handlers.get(type);
    if (handler === null) {
      if (entry) {
        this.removeEventListener(type, entry.listener);
        this.#handlers.delete(type);
      }
    } else if (entry) {
      entry.handler = handler;
    } else {
      // An object that cannot be called is kept and does nothing, as in a browser.
      const listener = (event) => {
        if (typeof added.handler === 'function') added.handler.call(this, event);
      };
      const added = { handler, listener };
      this.#handlers.set(type, added);
      this.addEventListener(type, added.listener);
    }
  }
}

exposeInterface(SpeechRecognition);

export default SpeechRecognition;
