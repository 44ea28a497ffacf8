// SpeechRecognition (and webkitSpeechRecognition) defined in a page's own
// world, so that code written for the browser runs unchanged in an Electron
// renderer. It talks to the main process (electron/main.js) only through the
// small plain-data channel that the preload exposes (electron/preload.cjs):
// `send(message)` and `listen(callback)`.
//
// Two ways in: the preload injects installSpeechRecognition into the page's
// world (contextBridge.executeInMainWorld, where Electron offers it), or the
// page loads this file as a classic script before its own. The function is
// serialised for the injection: it must use nothing from outside itself.
'use strict';

function installSpeechRecognition(key) {
  const world = globalThis;
  const channel = world[key];
  const mark = Symbol.for('vornic.speech-recognition');
  if (!channel || typeof channel.send !== 'function' || typeof channel.listen !== 'function') {
    return false;
  }
  if (world.SpeechRecognition?.[mark]) return true;

  class SpeechRecognitionAlternative {
    constructor(transcript, confidence) {
      this.transcript = String(transcript);
      this.confidence = Number(confidence);
      Object.freeze(this);
    }
  }

  // Plain, frozen own fields: a structured clone (postMessage) keeps them.
  class ReadOnlyList {
    constructor(items, fields = {}) {
      const list = [...items];
      list.forEach((value, index) => {
        this[index] = value;
      });
      this.length = list.length;
      Object.assign(this, fields);
      Object.freeze(this);
    }

    item(index) {
      const i = Number(index);
      return Number.isInteger(i) && i >= 0 && i < this.length ? this[i] : null;
    }

    *[Symbol.iterator]() {
      for (let i = 0; i < this.length; i += 1) yield this[i];
    }
  }

  class SpeechRecognitionResult extends ReadOnlyList {
    constructor(alternatives, isFinal) {
      super(alternatives, { isFinal: Boolean(isFinal) });
    }
  }

  class SpeechRecognitionResultList extends ReadOnlyList {
    constructor(results) {
      super(results);
    }
  }

  class SpeechRecognitionEvent extends Event {
    #resultIndex;
    #results;

    constructor(type, init = {}) {
      super(type, init);
      const { resultIndex = 0, results } = init;
      if (!(results instanceof SpeechRecognitionResultList)) {
        throw new TypeError('results must be a SpeechRecognitionResultList');
      }
      this.#resultIndex = Number(resultIndex);
      this.#results = results;
    }

    get resultIndex() {
      return this.#resultIndex;
    }

    get results() {
      return this.#results;
    }
  }

  class SpeechRecognitionErrorEvent extends Event {
    #error;
    #message;

    constructor(type, init) {
      super(type, init);
      const { error, message = '' } = init;
      this.#error = String(error);
      this.#message = String(message);
    }

    get error() {
      return this.#error;
    }

    get message() {
      return this.#message;
    }
  }

  class SpeechGrammar {
    constructor(src = '', weight = 1) {
      this.src = String(src);
      this.weight = Number(weight);
    }
  }

  class SpeechGrammarList {
    #grammars = [];

    get length() {
      return this.#grammars.length;
    }

    item(index) {
      return this.#grammars[index] ?? null;
    }

    addFromURI(src, weight = 1) {
      this.#grammars.push(new SpeechGrammar(src, weight));
    }

    addFromString(string, weight = 1) {
      const src = `data:application/xml,${encodeURIComponent(string)}`;
      this.#grammars.push(new SpeechGrammar(src, weight));
    }

    [Symbol.iterator]() {
      return this.#grammars[Symbol.iterator]();
    }
  }

  class SpeechRecognitionPhrase {
    #phrase;
    #boost;

    constructor(phrase, boost = 1) {
      this.#phrase = String(phrase);
      this.#boost = Number(boost);
    }

    get phrase() {
      return this.#phrase;
    }

    get boost() {
      return this.#boost;
    }
  }

  // The package's eventTypes (index.js), which this function cannot import; a test holds the
  // two equal.
  const eventTypes = [
    'audiostart',
    'soundstart',
    'speechstart',
    'speechend',
    'soundend',
    'audioend',
    'result',
    'nomatch',
    'error',
    'start',
    'end',
    'warning',
  ];

  // The running recognitions of this page, by the id that its messages carry.
  const running = new Map();
  let lastId = 0;
  channel.listen((message) => {
    if (message && typeof message === 'object') running.get(message.id)?.(message);
  });
  // A page that goes away ends what it started (the main process also aborts
  // on the frame's navigation or destruction).
  world.addEventListener?.('pagehide', () => {
    for (const id of running.keys()) channel.send({ command: 'abort', id });
  });

  const results = (data) =>
    new SpeechRecognitionResultList(
      data.map(
        (result) =>
          new SpeechRecognitionResult(
            result.alternatives.map((a) => new SpeechRecognitionAlternative(a.transcript, a.confidence)),
            result.isFinal,
          ),
      ),
    );

  class SpeechRecognition extends EventTarget {
    #lang = '';
    #continuous = false;
    #interimResults = false;
    #maxAlternatives = 1;
    #processLocally = false;
    #grammars = new SpeechGrammarList();
    #phrases = [];
    #id = 0;
    #handlers = new Map();

    static get [mark]() {
      return true;
    }

    get lang() {
      return this.#lang;
    }

    set lang(value) {
      this.#lang = String(value);
    }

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

    get maxAlternatives() {
      return this.#maxAlternatives;
    }

    set maxAlternatives(value) {
      this.#maxAlternatives = Number(value) >>> 0;
    }

    get processLocally() {
      return this.#processLocally;
    }

    set processLocally(value) {
      this.#processLocally = Boolean(value);
    }

    get grammars() {
      return this.#grammars;
    }

    set grammars(value) {
      if (!(value instanceof SpeechGrammarList)) {
        throw new TypeError('grammars must be a SpeechGrammarList');
      }
      this.#grammars = value;
    }

    get phrases() {
      return this.#phrases;
    }

    set phrases(value) {
      this.#phrases = Array.from(value);
    }

    start() {
      if (this.#id !== 0) {
        throw new DOMException('recognition has already started', 'InvalidStateError');
      }
      lastId += 1;
      const id = lastId;
      this.#id = id;
      running.set(id, (message) => this.#receive(message));
      if (this.#phrases.length > 0) {
        const message = 'the speech helper offers no contextual biasing';
        setTimeout(() => {
          this.#receive({ type: 'error', error: 'phrases-not-supported', message });
          this.#receive({ type: 'end' });
        });
        return;
      }
      const lang =
        this.#lang || world.document?.documentElement?.lang || world.navigator?.language || '';
      channel.send({
        command: 'start',
        id,
        lang,
        continuous: this.#continuous,
        interimResults: this.#interimResults,
      });
    }

    stop() {
      if (this.#id !== 0) channel.send({ command: 'stop', id: this.#id });
    }

    abort() {
      if (this.#id !== 0) channel.send({ command: 'abort', id: this.#id });
    }

    #receive(message) {
      const { type } = message;
      if (type === 'result' || type === 'nomatch') {
        const init = { resultIndex: message.resultIndex, results: results(message.results) };
        this.dispatchEvent(new SpeechRecognitionEvent(type, init));
      } else if (type === 'error') {
        const init = { error: message.error, message: message.message };
        this.dispatchEvent(new SpeechRecognitionErrorEvent('error', init));
      } else if (type === 'warning') {
        const event = new Event('warning');
        Object.defineProperty(event, 'message', { value: String(message.message) });
        this.dispatchEvent(event);
      } else if (type === 'end') {
        // Idle before end, so that an end handler may start again.
        running.delete(this.#id);
        this.#id = 0;
        this.dispatchEvent(new Event('end'));
      } else if (eventTypes.includes(type)) {
        this.dispatchEvent(new Event(type));
      }
    }

    static {
      for (const type of eventTypes) {
        Object.defineProperty(this.prototype, `on${type}`, {
          get() {
            return this.#handlers.get(type)?.handler ?? null;
          },
          set(value) {
            this.#setHandler(type, value);
          },
          enumerable: true,
          configurable: true,
        });
      }
    }

    // As an HTML event handler attribute: one listener, kept in its place.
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

  const globals = {
    SpeechRecognition,
    webkitSpeechRecognition: SpeechRecognition,
    SpeechRecognitionEvent,
    webkitSpeechRecognitionEvent: SpeechRecognitionEvent,
    SpeechRecognitionErrorEvent,
    webkitSpeechRecognitionError: SpeechRecognitionErrorEvent,
    SpeechRecognitionAlternative,
    SpeechRecognitionResult,
    SpeechRecognitionResultList,
    SpeechGrammar,
    SpeechGrammarList,
    webkitSpeechGrammarList: SpeechGrammarList,
    SpeechRecognitionPhrase,
  };
  for (const [name, value] of Object.entries(globals)) {
    Object.defineProperty(world, name, { value, writable: true, configurable: true });
  }
  return true;
}

if (typeof module === 'object' && module.exports) {
  module.exports = { installSpeechRecognition };
} else {
  installSpeechRecognition('vornicSpeech');
}
