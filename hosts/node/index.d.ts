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
}

/** The Web Speech API's error codes. */
export type SpeechRecognitionErrorCode =
  | 'aborted'
  | 'audio-capture'
  | 'bad-grammar'
  | 'language-not-supported'
  | 'network'
  | 'no-speech'
  | 'not-allowed'
  | 'service-not-allowed';

export declare class SpeechRecognitionAlternative {
  private constructor();
  readonly transcript: string;
  /** The helper reports none: always 0. */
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

export declare class SpeechRecognitionEvent extends Event {
  constructor(type: string, init: { resultIndex?: number; results: SpeechRecognitionResultList });
  /** Always 0: the one result holds the whole running transcript. */
  readonly resultIndex: number;
  readonly results: SpeechRecognitionResultList;
}

export declare class SpeechRecognitionErrorEvent extends Event {
  constructor(type: string, init: { error: SpeechRecognitionErrorCode; message?: string });
  readonly error: SpeechRecognitionErrorCode;
  /** The helper's diagnostic, or why it could not be started or why it ended; may be empty. */
  readonly message: string;
}

/** Not in the Web API: the helper wrote a line that is not one of its events. */
export declare class SpeechRecognitionWarningEvent extends Event {
  constructor(type: string, init: { message: string });
  readonly message: string;
}

export interface SpeechRecognitionEventMap {
  start: Event;
  result: SpeechRecognitionEvent;
  error: SpeechRecognitionErrorEvent;
  end: Event;
  warning: SpeechRecognitionWarningEvent;
}

type Handler<E> = ((this: SpeechRecognition, event: E) => unknown) | null;
type AnyListener = ((event: Event) => unknown) | { handleEvent(event: Event): unknown } | null;
type ListenerOptions =
  | boolean
  | { capture?: boolean; once?: boolean; passive?: boolean; signal?: AbortSignal };

export declare class SpeechRecognition extends EventTarget {
  constructor(options?: SpeechRecognitionOptions);
  /** The language tag given to the helper; by default the process's locale. */
  lang: string;
  /** Kept for code written for the Web API; the helper listens until stop() either way. */
  continuous: boolean;
  /** Also dispatch each running transcript before the final one. */
  interimResults: boolean;

  onstart: Handler<Event>;
  onresult: Handler<SpeechRecognitionEvent>;
  onerror: Handler<SpeechRecognitionErrorEvent>;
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
