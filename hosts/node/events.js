// The Web Speech API's result and event types. Results, alternatives and
// lists hold their fields as plain, frozen own properties: a structured clone
// (Electron's IPC, postMessage) keeps their data, where getters would leave
// empty objects.

export class SpeechRecognitionAlternative {
  constructor(transcript, confidence) {
    this.transcript = String(transcript);
    this.confidence = Number(confidence);
    Object.freeze(this);
  }
}

// Shared by a result (a list of alternatives) and the result list: indexed
// access, length, item() and iteration, read-only as in the Web API.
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

export class SpeechRecognitionResult extends ReadOnlyList {
  constructor(alternatives, isFinal) {
    super(alternatives, { isFinal: Boolean(isFinal) });
  }
}

export class SpeechRecognitionResultList extends ReadOnlyList {
  constructor(results) {
    super(results);
  }
}

export class SpeechRecognitionEvent extends Event {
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

export class SpeechRecognitionErrorEvent extends Event {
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

/** Not in the Web API: the helper wrote a line that is not one of its events. */
export class SpeechRecognitionWarningEvent extends Event {
  #message;

  constructor(type, { message }) {
    super(type);
    this.#message = String(message);
  }

  get message() {
    return this.#message;
  }
}

/** A grammar as the Web API describes it; kept, not used (see the README). */
export class SpeechGrammar {
  src;
  weight;

  constructor(src = '', weight = 1) {
    this.src = String(src);
    this.weight = Number(weight);
  }
}

export class SpeechGrammarList {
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
    this.#grammars.push(new SpeechGrammar(`data:application/xml,${encodeURIComponent(string)}`, weight));
  }

  [Symbol.iterator]() {
    return this.#grammars[Symbol.iterator]();
  }
}

/** A phrase for contextual biasing, which the helper does not offer (see `phrases`). */
export class SpeechRecognitionPhrase {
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

/** Plain data for a result list: what crosses a process or a context bridge. */
export function resultsData(results) {
  return Array.from(results, (result) => ({
    isFinal: result.isFinal,
    alternatives: Array.from(result, ({ transcript, confidence }) => ({ transcript, confidence })),
  }));
}

/** A result list from its plain data (resultsData): what arrives over a channel. */
export function resultsFromData(data) {
  return new SpeechRecognitionResultList(
    Array.from(
      data,
      (result) =>
        new SpeechRecognitionResult(
          Array.from(result.alternatives, (a) => new SpeechRecognitionAlternative(a.transcript, a.confidence)),
          result.isFinal,
        ),
    ),
  );
}

// The events a recognition dispatches, each with its on<type> handler property; the Electron
// main process forwards them to the page, whose class has the same.
export const eventTypes = Object.freeze([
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
]);
