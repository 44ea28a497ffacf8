// SpeechRecognition in a page's own world, so that code written for the browser
// runs unchanged in an Electron renderer. It talks to the main process
// (electron/main.js) only through the small plain-data channel that the
// preload exposes: `send(message)` and `listen(callback)`.
//
// The source of the page's class: tools/build-electron.js puts it, with the
// event classes and results logic of events.js, into one function that
// electron/page.cjs and the preloads hold (see there).
import {
  SpeechGrammar,
  SpeechGrammarList,
  SpeechRecognitionAlternative,
  SpeechRecognitionErrorEvent,
  SpeechRecognitionEvent,
  SpeechRecognitionPhrase,
  SpeechRecognitionResult,
  SpeechRecognitionResultList,
  SpeechRecognitionWarningEvent,
  eventTypes,
  resultsFromData,
} from '../../events.js';

/** The page's globals, their recognitions served over `channel`; `mark` tells the class. */
export function pageGlobals(world, channel, mark) {
  // The running recognitions of this page, by the id that their messages carry.
  const running = new Map();
  let lastId = 0;
  channel.listen((message) => {
    if (message && typeof message === 'object') running.get(message.id)?.receive(message);
  });
  // A page that is hidden (unloaded, or put in the back/forward cache) or
  // frozen ends what it started, in this document and before it sleeps, as a
  // browser does: restored, it can start again. The main process ends the helper.
  const endAll = () => {
    for (const [id, run] of running) {
      channel.send({ command: 'abort', id });
      run.abortHere();
    }
  };
  world.addEventListener?.('pagehide', endAll);
  world.document?.addEventListener?.('freeze', endAll);

  class SpeechRecognition extends EventTarget {
    #lang = '';
    #continuous = false;
    #interimResults = false;
    #maxAlternatives = 1;
    #processLocally = false;
    #grammars = new SpeechGrammarList();
    #phrases = [];
    #id = 0;
    // audiostart came, and speech is open: what an ending here closes.
    #heard = false;
    #speaking = false;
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
      running.set(id, {
        receive: (message) => this.#receive(message),
        abortHere: () => this.#abortHere(),
      });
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
        const init = { resultIndex: message.resultIndex, results: resultsFromData(message.results) };
        this.dispatchEvent(new SpeechRecognitionEvent(type, init));
      } else if (type === 'error') {
        const init = { error: message.error, message: message.message };
        this.dispatchEvent(new SpeechRecognitionErrorEvent('error', init));
      } else if (type === 'warning') {
        this.dispatchEvent(new SpeechRecognitionWarningEvent('warning', { message: message.message }));
      } else if (type === 'end') {
        this.#end();
      } else if (eventTypes.includes(type)) {
        if (type === 'audiostart') this.#heard = true;
        else if (type === 'speechstart') this.#speaking = true;
        else if (type === 'speechend') this.#speaking = false;
        this.dispatchEvent(new Event(type));
      }
    }

    // The endings of an abort, dispatched in this document at once; what the
    // main process still sends for this run is dropped.
    #abortHere() {
      if (this.#speaking) this.dispatchEvent(new Event('speechend'));
      if (this.#heard) {
        this.dispatchEvent(new Event('soundend'));
        this.dispatchEvent(new Event('audioend'));
      }
      const init = { error: 'aborted', message: 'recognition was aborted' };
      this.dispatchEvent(new SpeechRecognitionErrorEvent('error', init));
      this.#end();
    }

    #end() {
      // Idle before end, so that an end handler may start again.
      running.delete(this.#id);
      this.#id = 0;
      this.#heard = false;
      this.#speaking = false;
      this.dispatchEvent(new Event('end'));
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

  return {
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
}
