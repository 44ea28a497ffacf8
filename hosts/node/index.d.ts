// Types for @vornic/speech-recognition. They need the global Event and
// EventTarget, which @types/node (or TypeScript's DOM library) declares.

/** Environment variable that names the helper when no helperPath is given. */
export declare const helperEnvironmentVariable: 'VORNIC_SPEECH_HELPER';

/** Where the Debian package installs the helper: /usr/libexec/vornic/vornic-speech. */
export declare const installedHelperPath: string;

/** The helper to run: helperPath, else $VORNIC_SPEECH_HELPER, else installedHelperPath. */
export declare function findHelper(helperPath?: string): string;

export interface SpeechRecognitionOptions {
  /** The helper executable; see findHelper for what is used without it. */
  helperPath?: string;
  /**
   * Milliseconds without words after start() before the recognition ends with
   * "no-speech" (default 8000, as Chromium; Infinity: never).
   */
  noSpeechTimeout?: number;
}

/** The Web Speech API's error codes, as in the current draft. */
export type SpeechRecognitionErrorCode =
  | 'aborted'
  | 'audio-capture'
  | 'language-not-supported'
  | 'network'
  | 'no-speech'
  | 'not-allowed'
  | 'phrases-not-supported'
  | 'service-not-allowed';

/** The Web Speech API's error codes, in the draft's order. */
export declare const errorCodes: readonly SpeechRecognitionErrorCode[];

/** Made by the recognition (or resultsFromData), never by `new`: "Illegal constructor", as in a browser. */
export declare class SpeechRecognitionAlternative {
  private constructor();
  readonly transcript: string;
  /** The helper reports none: 1 for a final result, 0 for an interim one. */
  readonly confidence: number;
}

export declare class SpeechRecognitionResult implements Iterable<SpeechRecognitionAlternative> {
  private constructor();
  readonly length: number;
  readonly isFinal: boolean;
  readonly [index: number]: SpeechRecognitionAlternative;
  item(index: number): SpeechRecognitionAlternative | null;
  [Symbol.iterator](): Iterator<SpeechRecognitionAlternative>;
}

export declare class SpeechRecognitionResultList implements Iterable<SpeechRecognitionResult> {
  private constructor();
  readonly length: number;
  readonly [index: number]: SpeechRecognitionResult;
  item(index: number): SpeechRecognitionResult | null;
  [Symbol.iterator](): Iterator<SpeechRecognitionResult>;
}

/** As the DOM's EventInit, which @types/node does not declare. */
export interface SpeechEventInit {
  bubbles?: boolean;
  cancelable?: boolean;
  composed?: boolean;
}

export interface SpeechRecognitionEventInit extends SpeechEventInit {
  resultIndex?: number;
  results: SpeechRecognitionResultList;
}

export declare class SpeechRecognitionEvent extends Event {
  constructor(type: string, init: SpeechRecognitionEventInit);
  /** The first result that changed: the open one, or the newest final. */
  readonly resultIndex: number;
  readonly results: SpeechRecognitionResultList;
}

export interface SpeechRecognitionErrorEventInit extends SpeechEventInit {
  error: SpeechRecognitionErrorCode;
  message?: string;
}

export declare class SpeechRecognitionErrorEvent extends Event {
  constructor(type: string, init: SpeechRecognitionErrorEventInit);
  readonly error: SpeechRecognitionErrorCode;
  /** The helper's diagnostic, or why it could not be started or why it ended; may be empty. */
  readonly message: string;
}

/** Not in the Web API: the helper wrote a line that is not one of its events. */
export declare class SpeechRecognitionWarningEvent extends Event {
  constructor(type: string, init: SpeechEventInit & { message?: string });
  readonly message: string;
}

/** Kept, not used: the helper takes no grammar. Made by SpeechGrammarList only. */
export declare class SpeechGrammar {
  private constructor();
  src: string;
  weight: number;
}

export declare class SpeechGrammarList implements Iterable<SpeechGrammar> {
  constructor();
  readonly length: number;
  readonly [index: number]: SpeechGrammar;
  item(index: number): SpeechGrammar | null;
  addFromUri(src: string, weight?: number): void;
  /** @deprecated The name of older drafts (and Firefox's): use addFromUri. */
  addFromURI(src: string, weight?: number): void;
  addFromString(string: string, weight?: number): void;
  [Symbol.iterator](): Iterator<SpeechGrammar>;
}

/** A phrase for contextual biasing; the helper offers none (start() then fails with "phrases-not-supported"). */
export declare class SpeechRecognitionPhrase {
  /** boost: 0 to 10 (default 1), else a DOMException named SyntaxError. */
  constructor(phrase: string, boost?: number);
  readonly phrase: string;
  readonly boost: number;
}

/** A result list as plain data, as the Electron part sends it. */
export interface SpeechRecognitionResultData {
  isFinal: boolean;
  alternatives: { transcript: string; confidence: number }[];
}
export declare function resultsData(results: SpeechRecognitionResultList): SpeechRecognitionResultData[];
/** A result list made from that plain data, as a host that relays results needs. */
export declare function resultsFromData(data: Iterable<SpeechRecognitionResultData>): SpeechRecognitionResultList;

export type SpeechRecognitionQuality = 'command' | 'dictation' | 'conversation';
export type AvailabilityStatus = 'unavailable' | 'downloadable' | 'downloading' | 'available';

/** The draft's SpeechRecognitionOptions, with the package's helperPath. */
export interface SpeechRecognitionAvailabilityOptions {
  langs: Iterable<string>;
  processLocally?: boolean;
  /** Not known to the helper: it does not change the answer. */
  quality?: SpeechRecognitionQuality;
  /** The helper to ask; see findHelper for what is used without it. */
  helperPath?: string;
}

export interface SpeechRecognitionEventMap {
  audiostart: Event;
  soundstart: Event;
  speechstart: Event;
  speechend: Event;
  soundend: Event;
  audioend: Event;
  result: SpeechRecognitionEvent;
  nomatch: SpeechRecognitionEvent;
  error: SpeechRecognitionErrorEvent;
  start: Event;
  end: Event;
  warning: SpeechRecognitionWarningEvent;
}

/** The events a SpeechRecognition dispatches, each with its on<type> handler property. */
export declare const eventTypes: readonly (keyof SpeechRecognitionEventMap)[];

type Handler<E> = ((this: SpeechRecognition, event: E) => unknown) | null;
type AnyListener = ((event: Event) => unknown) | { handleEvent(event: Event): unknown } | null;
type ListenerOptions =
  | boolean
  | { capture?: boolean; once?: boolean; passive?: boolean; signal?: AbortSignal };

export declare class SpeechRecognition extends EventTarget {
  constructor(options?: SpeechRecognitionOptions);
  /** The language tag given to the helper; by default the process's locale. */
  lang: string;
  /** false (default): ends after the first final result; true: runs until stop() or abort(). */
  continuous: boolean;
  /** Also dispatch the open result as it changes, before it is final. */
  interimResults: boolean;
  /** Kept; the helper gives one alternative. */
  maxAlternatives: number;
  /** Kept; the helper recognises on the device wherever its recogniser can (see the README). */
  processLocally: boolean;
  /** Kept, not used. */
  grammars: SpeechGrammarList;
  /** An array that takes SpeechRecognitionPhrase objects only; any phrase makes start() end with "phrases-not-supported". */
  get phrases(): SpeechRecognitionPhrase[];
  set phrases(value: Iterable<SpeechRecognitionPhrase>);
  /** Kept, not used: the text is punctuated as the helper's recogniser gives it. */
  unspokenPunctuation: boolean;

  /** "available" when the helper offers every language of options.langs, else "unavailable" (see the README). */
  static available(options: SpeechRecognitionAvailabilityOptions): Promise<AvailabilityStatus>;
  /** The helper cannot fetch a language: true when every one is offered already, else false. */
  static install(options: SpeechRecognitionAvailabilityOptions): Promise<boolean>;

  onaudiostart: Handler<Event>;
  onsoundstart: Handler<Event>;
  onspeechstart: Handler<Event>;
  onspeechend: Handler<Event>;
  onsoundend: Handler<Event>;
  onaudioend: Handler<Event>;
  onresult: Handler<SpeechRecognitionEvent>;
  onnomatch: Handler<SpeechRecognitionEvent>;
  onerror: Handler<SpeechRecognitionErrorEvent>;
  onstart: Handler<Event>;
  onend: Handler<Event>;
  onwarning: Handler<SpeechRecognitionWarningEvent>;

  /** Starts the helper. Throws a DOMException named InvalidStateError until the previous end. */
  start(): void;
  /** Asks the helper for its final result; end follows, with error "network" if it does not answer within 10 s. */
  stop(): void;
  /** Cancels (closes the helper's input, SIGTERM to its process group): error "aborted", then end; later output is dropped. */
  abort(): void;

  addEventListener<K extends keyof SpeechRecognitionEventMap>(
    type: K,
    listener: (this: SpeechRecognition, event: SpeechRecognitionEventMap[K]) => unknown,
    options?: ListenerOptions,
  ): void;
  addEventListener(type: string, listener: AnyListener, options?: ListenerOptions): void;
  removeEventListener<K extends keyof SpeechRecognitionEventMap>(
    type: K,
    listener: (this: SpeechRecognition, event: SpeechRecognitionEventMap[K]) => unknown,
    options?: boolean | { capture?: boolean },
  ): void;
  removeEventListener(
    type: string,
    listener: AnyListener,
    options?: boolean | { capture?: boolean },
  ): void;
}

export default SpeechRecognition;
