// The Web Speech API's result, event, grammar and phrase interfaces, shaped as
// a browser's are by the Web IDL binding: attributes are getters (and setters)
// on the prototype and operations prototype methods, both enumerable; each
// prototype carries its Symbol.toStringTag; arguments and dictionaries are
// converted as the binding converts them, with TypeError for what it refuses.
// Results, alternatives and grammars cannot be constructed by page code, as in
// a browser ("Illegal constructor"): the recognition makes them from plain
// data (resultsFromData), and resultsData gives that data back, for a
// structured clone or any other copy.
//
// Nothing here needs more than the language and the DOM's Event and
// DOMException, so that a page can run the same code.

// Makes the objects that page code cannot construct.
const internal = Symbol('internal');

// The brand checks of SpeechRecognitionResultList and SpeechRecognitionPhrase,
// set by their classes (only their own code can test a private field).
let isResultList;
let isPhrase;

function illegalConstructor(args) {
  if (args[0] !== internal) throw new TypeError('Illegal constructor');
}

function requireArguments(count, given, what) {
  if (given < count) {
    throw new TypeError(`${what}: ${count} argument${count > 1 ? 's' : ''} required, but only ${given} present`);
  }
}

/** DOMString: ToString, which refuses a Symbol. */
export const toDOMString = (value) => `${value}`;

/** unsigned long: ToNumber (which refuses a Symbol or a BigInt), then modulo 2^32. */
export const toUnsignedLong = (value) => +value >>> 0;

/** float: ToNumber, rounded to single precision; not finite is a TypeError. */
export function toFloat(value, what) {
  const number = Math.fround(+value);
  if (!Number.isFinite(number)) throw new TypeError(`${what} is not a finite floating-point value`);
  return number;
}

/** A dictionary argument: undefined and null are an empty one, other non-objects a TypeError. */
export function toDictionary(value, name) {
  if (value === undefined || value === null) return {};
  if (typeof value !== 'object' && typeof value !== 'function') {
    throw new TypeError(`The provided value is not of type '${name}'`);
  }
  return value;
}

/** A value of an enumeration, or a TypeError naming it. */
export function toEnum(value, values, name) {
  const text = toDOMString(value);
  if (!values.includes(text)) {
    throw new TypeError(`The provided value '${text}' is not a valid enum value of type ${name}`);
  }
  return text;
}

/**
 * Finishes an interface as the binding lays it out: its prototype's members
 * and its static operations enumerable, its class string, and, for a list
 * with indexed items and a length, Array's own iterator.
 */
export function exposeInterface(Interface, { indexed = false } = {}) {
  const proto = Interface.prototype;
  for (const key of Object.getOwnPropertyNames(proto)) {
    if (key !== 'constructor') Object.defineProperty(proto, key, { enumerable: true });
  }
  for (const key of Object.getOwnPropertyNames(Interface)) {
    if (!['length', 'name', 'prototype'].includes(key)) Object.defineProperty(Interface, key, { enumerable: true });
  }
  Object.defineProperty(proto, Symbol.toStringTag, { value: Interface.name, configurable: true });
  if (indexed) {
    Object.defineProperty(proto, Symbol.iterator, {
      value: Array.prototype.values,
      writable: true,
      configurable: true,
    });
  }
  return Interface;
}

// Indexed items as own, enumerable, read-only properties; the object is frozen,
// so they can be neither changed nor deleted (a browser's are reported as
// configurable, but refuse both all the same).
function freezeItems(object, items) {
  items.forEach((value, index) => Object.defineProperty(object, index, { value, enumerable: true }));
  Object.freeze(object);
}

/** The error codes of the current draft. */
export const errorCodes = Object.freeze([
  'no-speech',
  'aborted',
  'audio-capture',
  'network',
  'not-allowed',
  'service-not-allowed',
  'language-not-supported',
  'phrases-not-supported',
]);

export class SpeechRecognitionAlternative {
  #transcript;
  #confidence;

  constructor(...args) {
    illegalConstructor(args);
    [, this.#transcript, this.#confidence] = args;
  }

  get transcript() {
    return this.#transcript;
  }

  get confidence() {
    return this.#confidence;
  }
}

export class SpeechRecognitionResult {
  #alternatives;
  #isFinal;

  constructor(...args) {
    illegalConstructor(args);
    [, this.#alternatives, this.#isFinal] = args;
    freezeItems(this, this.#alternatives);
  }

  get length() {
    return this.#alternatives.length;
  }

  item(index) {
    const alternatives = this.#alternatives;
    requireArguments(1, arguments.length, "Failed to execute 'item' on 'SpeechRecognitionResult'");
    return alternatives[toUnsignedLong(index)] ?? null;
  }

  get isFinal() {
    return this.#isFinal;
  }
}

export class SpeechRecognitionResultList {
  #results;

  constructor(...args) {
    illegalConstructor(args);
    [, this.#results] = args;
    freezeItems(this, this.#results);
  }

  get length() {
    return this.#results.length;
  }

  item(index) {
    const results = this.#results;
    requireArguments(1, arguments.length, "Failed to execute 'item' on 'SpeechRecognitionResultList'");
    return results[toUnsignedLong(index)] ?? null;
  }

  static {
    isResultList = (value) => value !== null && typeof value === 'object' && #results in value;
  }
}

/**
 * A result list from plain data: [{ isFinal, alternatives: [{ transcript, confidence }] }],
 * as resultsData gives it. For hosts that relay results; the recognition makes its own so.
 */
export function resultsFromData(data) {
  const results = Array.from(data, (result) => {
    const alternatives = Array.from(
      result.alternatives,
      ({ transcript, confidence }) =>
        new SpeechRecognitionAlternative(internal, toDOMString(transcript), toFloat(confidence, 'confidence')),
    );
    return new SpeechRecognitionResult(internal, Object.freeze(alternatives), Boolean(result.isFinal));
  });
  return new SpeechRecognitionResultList(internal, Object.freeze(results));
}

/** Plain data for a result list: what crosses a process, a structured clone or a context bridge. */
export function resultsData(results) {
  return Array.from(results, (result) => ({
    isFinal: result.isFinal,
    alternatives: Array.from(result, ({ transcript, confidence }) => ({ transcript, confidence })),
  }));
}

export class SpeechRecognitionEvent extends Event {
  #resultIndex;
  #results;

  constructor(type, eventInitDict) {
    requireArguments(2, arguments.length, "Failed to construct 'SpeechRecognitionEvent'");
    const init = toDictionary(eventInitDict, 'SpeechRecognitionEventInit');
    const resultIndex = init.resultIndex === undefined ? 0 : toUnsignedLong(init.resultIndex);
    const { results } = init;
    if (results === undefined) {
      throw new TypeError("Required member 'results' is undefined in 'SpeechRecognitionEventInit'");
    }
    if (!isResultList(results)) {
      throw new TypeError("Member 'results' of 'SpeechRecognitionEventInit' is not a SpeechRecognitionResultList");
    }
    super(type, init);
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

  constructor(type, eventInitDict) {
    requireArguments(2, arguments.length, "Failed to construct 'SpeechRecognitionErrorEvent'");
    const init = toDictionary(eventInitDict, 'SpeechRecognitionErrorEventInit');
    if (init.error === undefined) {
      throw new TypeError("Required member 'error' is undefined in 'SpeechRecognitionErrorEventInit'");
    }
    const error = toEnum(init.error, errorCodes, 'SpeechRecognitionErrorCode');
    const message = init.message === undefined ? '' : toDOMString(init.message);
    super(type, init);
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

  constructor(type, eventInitDict) {
    requireArguments(2, arguments.length, "Failed to construct 'SpeechRecognitionWarningEvent'");
    const init = toDictionary(eventInitDict, 'SpeechRecognitionWarningEventInit');
    const message = init.message === undefined ? '' : toDOMString(init.message);
    super(type, init);
    this.#message = message;
  }

  get message() {
    return this.#message;
  }
}

/** A grammar as the Web API describes it; kept, not used (see the README). */
export class SpeechGrammar {
  #src;
  #weight;

  constructor(...args) {
    illegalConstructor(args);
    [, this.#src, this.#weight] = args;
  }

  get src() {
    return this.#src;
  }

  set src(value) {
    this.#src = toDOMString(value);
  }

  get weight() {
    return this.#weight;
  }

  set weight(value) {
    this.#weight = toFloat(value, 'weight');
  }
}

export class SpeechGrammarList {
  #grammars = [];

  get length() {
    return this.#grammars.length;
  }

  item(index) {
    const grammars = this.#grammars;
    requireArguments(1, arguments.length, "Failed to execute 'item' on 'SpeechGrammarList'");
    return grammars[toUnsignedLong(index)] ?? null;
  }

  addFromUri(src, weight = 1) {
    this.#add(arguments.length, 'addFromUri', src, weight);
  }

  addFromString(string, weight = 1) {
    // As a browser makes it: a data: URL holding the grammar.
    this.#add(arguments.length, 'addFromString', string, weight, 'data:application/xml,');
  }

  // The name that older drafts and Firefox give addFromUri.
  addFromURI(src, weight = 1) {
    this.#add(arguments.length, 'addFromURI', src, weight);
  }

  #add(given, name, value, weight, dataPrefix) {
    requireArguments(1, given, `Failed to execute '${name}' on 'SpeechGrammarList'`);
    const text = toDOMString(value);
    const src = dataPrefix === undefined ? text : `${dataPrefix}${encodeURIComponent(text)}`;
    const grammar = new SpeechGrammar(internal, src, toFloat(weight, 'weight'));
    // An own indexed property, read-only as a browser's.
    Object.defineProperty(this, this.#grammars.length, { value: grammar, enumerable: true });
    this.#grammars.push(grammar);
  }
}

/** A phrase for contextual biasing, which the helper does not offer (see `phrases`). */
export class SpeechRecognitionPhrase {
  #phrase;
  #boost;

  constructor(phrase, boost = 1) {
    requireArguments(1, arguments.length, "Failed to construct 'SpeechRecognitionPhrase'");
    const text = toDOMString(phrase);
    const value = toFloat(boost, 'boost');
    if (value < 0 || value > 10) throw new DOMException('boost must be between 0 and 10', 'SyntaxError');
    this.#phrase = text;
    this.#boost = value;
  }

  get phrase() {
    return this.#phrase;
  }

  get boost() {
    return this.#boost;
  }

  static {
    isPhrase = (value) => value !== null && typeof value === 'object' && #phrase in value;
  }
}

const isArrayIndex = (key) => typeof key === 'string' && key !== '4294967295' && String(key >>> 0) === key;

/**
 * The `phrases` attribute's array, as the binding's ObservableArray: an Array
 * (a proxy of one) that takes SpeechRecognitionPhrase objects only, and the
 * same array however often it is read. `replace` is the attribute's setter.
 */
export function phraseArray() {
  const items = [];
  const checked = (value) => {
    if (!isPhrase(value)) throw new TypeError('The provided value is not of type SpeechRecognitionPhrase');
    return value;
  };
  const setLength = (value) => {
    const length = +value >>> 0;
    if (length !== +value) throw new RangeError('Invalid array length');
    if (length > items.length) return false;
    items.length = length;
    return true;
  };
  const setIndex = (key, value) => {
    const index = Number(key);
    if (index > items.length) return false;
    items[index] = checked(value);
    return true;
  };
  const array = new Proxy(items, {
    set(target, key, value, receiver) {
      if (key === 'length') return setLength(value);
      if (isArrayIndex(key)) return setIndex(key, value);
      return Reflect.set(target, key, value, receiver);
    },
    defineProperty(target, key, descriptor) {
      if (key === 'length' || isArrayIndex(key)) {
        if ('get' in descriptor || 'set' in descriptor) return false;
        if (descriptor.configurable === false || descriptor.enumerable === false || descriptor.writable === false) {
          return key === 'length' && !('value' in descriptor) ? true : false;
        }
        if (!('value' in descriptor)) return true;
        return key === 'length' ? setLength(descriptor.value) : setIndex(key, descriptor.value);
      }
      return Reflect.defineProperty(target, key, descriptor);
    },
    deleteProperty(target, key) {
      if (key === 'length') return false;
      if (isArrayIndex(key)) {
        if (Number(key) !== items.length - 1) return false;
        items.length -= 1;
        return true;
      }
      return Reflect.deleteProperty(target, key);
    },
  });
  const replace = (value) => {
    if (value === null || typeof value !== 'object' || typeof value[Symbol.iterator] !== 'function') {
      throw new TypeError('The provided value cannot be converted to a sequence');
    }
    const phrases = Array.from(value, checked);
    items.length = 0;
    items.push(...phrases);
  };
  return { array, replace };
}

const qualities = ['command', 'dictation', 'conversation'];

/**
 * SpeechRecognitionOptions of available() and install(), converted as the
 * binding converts the dictionary, its tags then checked as BCP 47 (else a
 * SyntaxError), with the package's own helperPath (a dictionary ignores
 * members it does not know, so code written for a browser is not affected).
 */
export function toRecognitionOptions(options) {
  const dictionary = toDictionary(options, 'SpeechRecognitionOptions');
  const { helperPath, langs } = dictionary;
  if (langs === undefined) {
    throw new TypeError("Required member 'langs' is undefined in 'SpeechRecognitionOptions'");
  }
  if (langs === null || typeof langs !== 'object' || typeof langs[Symbol.iterator] !== 'function') {
    throw new TypeError("Member 'langs' of 'SpeechRecognitionOptions' is not a sequence");
  }
  const tags = Array.from(langs, toDOMString);
  const processLocally = Boolean(dictionary.processLocally);
  const quality =
    dictionary.quality === undefined ? 'command' : toEnum(dictionary.quality, qualities, 'SpeechRecognitionQuality');
  for (const tag of tags) {
    try {
      Intl.getCanonicalLocales(tag);
    } catch {
      throw new DOMException(`"${tag}" is not a valid language tag`, 'SyntaxError');
    }
  }
  const path = helperPath === undefined ? undefined : toDOMString(helperPath);
  return { langs: tags, processLocally, quality, helperPath: path };
}

/** The EventHandler attribute's conversion: an object is kept, anything else is null. */
export const toEventHandler = (value) =>
  value !== null && (typeof value === 'object' || typeof value === 'function') ? value : null;

/** An accessor pair named as the binding names them: "get onresult", "set onresult". */
export function namedAccessor(name, get, set) {
  Object.defineProperty(get, 'name', { value: `get ${name}` });
  Object.defineProperty(set, 'name', { value: `set ${name}` });
  return { get, set, enumerable: true, configurable: true };
}

for (const Interface of [SpeechRecognitionAlternative, SpeechRecognitionEvent, SpeechRecognitionErrorEvent]) {
  exposeInterface(Interface);
}
exposeInterface(SpeechRecognitionWarningEvent);
exposeInterface(SpeechRecognitionResult, { indexed: true });
exposeInterface(SpeechRecognitionResultList, { indexed: true });
exposeInterface(SpeechGrammar);
exposeInterface(SpeechGrammarList, { indexed: true });
exposeInterface(SpeechRecognitionPhrase);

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
