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
  errorCodes,
  eventTypes,
  exposeInterface,
  namedAccessor,
  phraseArray,
  resultsFromData,
  toDOMString,
  toEventHandler,
  toRecognitionOptions,
  toUnsignedLong,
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

  // available() and install(): the main process asks the helper; the answer
  // comes by the question's id.
  const ask = (command, question) =>
    new Promise((resolve) => {
      lastId += 1;
      const id = lastId;
      running.set(id, {
        receive: (message) => {
          running.delete(id);
          resolve(message);
        },
        abortHere: () => {},
      });
      channel.send({ command, id, ...question });
    });

  class SpeechRecognition extends EventTarget {
    #lang = '';
    #continuous = false;
    #interimResults = false;
    #maxAlternatives = 1;
    #processLocally = false;
    #unspokenPunctuation = false;
    #grammars = new SpeechGrammarList();
    #phrases = phraseArray();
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
      this.#lang = toDOMString(value);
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
      this.#maxAlternatives = toUnsignedLong(value);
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
      return this.#phrases.array;
    }

    set phrases(value) {
      this.#phrases.replace(value);
    }

    // Kept, not used: the text is punctuated as the helper's recogniser gives it.
    get unspokenPunctuation() {
      return this.#unspokenPunctuation;
    }

    set unspokenPunctuation(value) {
      this.#unspokenPunctuation = Boolean(value);
    }

    // start(audioTrack) is checked as the binding and the draft check it; the
    // helper captures the default microphone and cannot take a track, so such
    // a run ends with "audio-capture".
    start(...audioTrack) {
      const started = this.#id !== 0;
      const track = audioTrack.length > 0 ? audioTrack[0] : null;
      if (audioTrack.length > 0) {
        if (typeof world.MediaStreamTrack !== 'function' || !(track instanceof world.MediaStreamTrack)) {
          throw new TypeError(
            "Failed to execute 'start' on 'SpeechRecognition': parameter 1 is not of type 'MediaStreamTrack'",
          );
        }
        if (track.kind !== 'audio' || track.readyState !== 'live') {
          throw new DOMException('the track is not a live audio track', 'InvalidStateError');
        }
      }
      if (started) {
        throw new DOMException('recognition has already started', 'InvalidStateError');
      }
      lastId += 1;
      const id = lastId;
      this.#id = id;
      running.set(id, {
        receive: (message) => this.#receive(message),
        abortHere: () => this.#abortHere(),
      });
      let refusal = null;
      if (track !== null) {
        refusal = ['audio-capture', 'the speech helper captures the default microphone, not a MediaStreamTrack'];
      } else if (this.#phrases.array.length > 0) {
        refusal = ['phrases-not-supported', 'the speech helper offers no contextual biasing'];
      }
      if (refusal !== null) {
        const [error, message] = refusal;
        setTimeout(() => {
          // Ended meanwhile (the page was hidden): it has had its ending.
          if (this.#id !== id) return;
          this.#receive({ type: 'error', error, message });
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
        // The main process sends the Web API's codes only.
        const error = errorCodes.includes(message.error) ? message.error : 'network';
        this.dispatchEvent(new SpeechRecognitionErrorEvent('error', { error, message: message.message }));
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

    // "available" when the helper offers every language, else "unavailable".
    static async available(options) {
      const { langs, processLocally } = toRecognitionOptions(options);
      const { status } = await ask('available', { langs, processLocally });
      return status === 'available' ? 'available' : 'unavailable';
    }

    // The helper cannot fetch a language: true only when every one is offered already.
    static async install(options) {
      const { langs } = toRecognitionOptions(options);
      return (await ask('install', { langs })).installed === true;
    }

    static {
      for (const type of eventTypes) {
        const name = `on${type}`;
        const accessor = namedAccessor(
          name,
          function () {
            return this.#handlers.get(type)?.handler ?? null;
          },
          function (value) {
            this.#setHandler(type, value);
          },
        );
        Object.defineProperty(this.prototype, name, accessor);
      }
    }

    // As an HTML event handler attribute: one listener, kept in its place; an
    // object that cannot be called is kept and does nothing.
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
