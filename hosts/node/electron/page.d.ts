// What a page gets from electron/page.cjs (or the preload): the Web Speech
// API's recognition globals, defined in the page's own world over the
// preload's channel. For a page written in TypeScript with the DOM's types:
// import type {} from '@vornic/speech-recognition/electron/page'.
// The DOM's own declarations already give SpeechRecognitionResultList,
// SpeechRecognitionResult and SpeechRecognitionAlternative.

declare global {
  /** The Web Speech API's error codes, as in the current draft. */
  type SpeechRecognitionErrorCode =
    | 'aborted'
    | 'audio-capture'
    | 'language-not-supported'
    | 'network'
    | 'no-speech'
    | 'not-allowed'
    | 'phrases-not-supported'
    | 'service-not-allowed';

  interface SpeechRecognitionEventInit extends EventInit {
    resultIndex?: number;
    results: SpeechRecognitionResultList;
  }
  interface SpeechRecognitionEvent extends Event {
    /** The first result that changed: the open one, or the newest final. */
    readonly resultIndex: number;
    readonly results: SpeechRecognitionResultList;
  }
  var SpeechRecognitionEvent: {
    prototype: SpeechRecognitionEvent;
    new (type: string, eventInitDict: SpeechRecognitionEventInit): SpeechRecognitionEvent;
  };
  var webkitSpeechRecognitionEvent: typeof SpeechRecognitionEvent;

  interface SpeechRecognitionErrorEventInit extends EventInit {
    error: SpeechRecognitionErrorCode;
    message?: string;
  }
  interface SpeechRecognitionErrorEvent extends Event {
    readonly error: SpeechRecognitionErrorCode;
    /** The helper's diagnostic, or why it could not start or why it ended; may be empty. */
    readonly message: string;
  }
  var SpeechRecognitionErrorEvent: {
    prototype: SpeechRecognitionErrorEvent;
    new (type: string, eventInitDict: SpeechRecognitionErrorEventInit): SpeechRecognitionErrorEvent;
  };
  var webkitSpeechRecognitionError: typeof SpeechRecognitionErrorEvent;

  /** Not in the Web API, nor a global: the event of `warning` (the helper wrote a line that is not an event). */
  interface SpeechRecognitionWarningEvent extends Event {
    readonly message: string;
  }

  /** Kept, not used: the helper takes no grammar. Made by SpeechGrammarList only ("Illegal constructor"). */
  interface SpeechGrammar {
    src: string;
    weight: number;
  }
  var SpeechGrammar: {
    prototype: SpeechGrammar;
  };

  interface SpeechGrammarList {
    readonly length: number;
    readonly [index: number]: SpeechGrammar;
    item(index: number): SpeechGrammar | null;
    addFromUri(src: string, weight?: number): void;
    /** @deprecated The name of older drafts (and Firefox's): use addFromUri. */
    addFromURI(src: string, weight?: number): void;
    addFromString(string: string, weight?: number): void;
    [Symbol.iterator](): Iterator<SpeechGrammar>;
  }
  var SpeechGrammarList: {
    prototype: SpeechGrammarList;
    new (): SpeechGrammarList;
  };
  var webkitSpeechGrammarList: typeof SpeechGrammarList;

  /** A phrase for contextual biasing; none is offered (start() then fails with "phrases-not-supported"). */
  interface SpeechRecognitionPhrase {
    readonly phrase: string;
    readonly boost: number;
  }
  var SpeechRecognitionPhrase: {
    prototype: SpeechRecognitionPhrase;
    /** boost: 0 to 10 (default 1), else a DOMException named SyntaxError. */
    new (phrase: string, boost?: number): SpeechRecognitionPhrase;
  };

  type SpeechRecognitionQuality = 'command' | 'dictation' | 'conversation';
  type AvailabilityStatus = 'unavailable' | 'downloadable' | 'downloading' | 'available';
  interface SpeechRecognitionOptions {
    langs: string[];
    processLocally?: boolean;
    quality?: SpeechRecognitionQuality;
  }

  interface SpeechRecognitionEventMap {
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

  interface SpeechRecognition extends EventTarget {
    /** Empty (default): the page's <html lang>, else navigator.language. */
    lang: string;
    continuous: boolean;
    interimResults: boolean;
    /** Kept; every result has one alternative. */
    maxAlternatives: number;
    /** Kept, no effect. */
    processLocally: boolean;
    /** Kept, not used. */
    grammars: SpeechGrammarList;
    /** An array that takes SpeechRecognitionPhrase objects only; any phrase makes start() end with "phrases-not-supported". */
    get phrases(): SpeechRecognitionPhrase[];
    set phrases(value: Iterable<SpeechRecognitionPhrase>);
    /** Kept, not used: the text is punctuated as the helper's recogniser gives it. */
    unspokenPunctuation: boolean;

    onaudiostart: ((this: SpeechRecognition, ev: Event) => any) | null;
    onsoundstart: ((this: SpeechRecognition, ev: Event) => any) | null;
    onspeechstart: ((this: SpeechRecognition, ev: Event) => any) | null;
    onspeechend: ((this: SpeechRecognition, ev: Event) => any) | null;
    onsoundend: ((this: SpeechRecognition, ev: Event) => any) | null;
    onaudioend: ((this: SpeechRecognition, ev: Event) => any) | null;
    onresult: ((this: SpeechRecognition, ev: SpeechRecognitionEvent) => any) | null;
    onnomatch: ((this: SpeechRecognition, ev: SpeechRecognitionEvent) => any) | null;
    onerror: ((this: SpeechRecognition, ev: SpeechRecognitionErrorEvent) => any) | null;
    onstart: ((this: SpeechRecognition, ev: Event) => any) | null;
    onend: ((this: SpeechRecognition, ev: Event) => any) | null;
    onwarning: ((this: SpeechRecognition, ev: SpeechRecognitionWarningEvent) => any) | null;

    /** Throws a DOMException named InvalidStateError from then until end has been dispatched. */
    start(): void;
    /** The helper captures the default microphone: a live audio track gives error "audio-capture", then end. */
    start(audioTrack: MediaStreamTrack): void;
    stop(): void;
    abort(): void;

    addEventListener<K extends keyof SpeechRecognitionEventMap>(
      type: K,
      listener: (this: SpeechRecognition, ev: SpeechRecognitionEventMap[K]) => any,
      options?: boolean | AddEventListenerOptions,
    ): void;
    addEventListener(
      type: string,
      listener: EventListenerOrEventListenerObject,
      options?: boolean | AddEventListenerOptions,
    ): void;
    removeEventListener<K extends keyof SpeechRecognitionEventMap>(
      type: K,
      listener: (this: SpeechRecognition, ev: SpeechRecognitionEventMap[K]) => any,
      options?: boolean | EventListenerOptions,
    ): void;
    removeEventListener(
      type: string,
      listener: EventListenerOrEventListenerObject,
      options?: boolean | EventListenerOptions,
    ): void;
  }
  var SpeechRecognition: {
    prototype: SpeechRecognition;
    new (): SpeechRecognition;
    /** "available" when the helper offers every language (the app's main process asks it), else "unavailable". */
    available(options: SpeechRecognitionOptions): Promise<AvailabilityStatus>;
    /** The helper cannot fetch a language: true when every one is offered already, else false. */
    install(options: SpeechRecognitionOptions): Promise<boolean>;
  };
  var webkitSpeechRecognition: typeof SpeechRecognition;

  interface Window {
    SpeechRecognition: typeof SpeechRecognition;
    webkitSpeechRecognition: typeof SpeechRecognition;
    SpeechGrammarList: typeof SpeechGrammarList;
    webkitSpeechGrammarList: typeof SpeechGrammarList;
  }
}

/**
 * Defines the globals above over the channel exposed as globalThis[key] (as
 * electron/page.cjs does by itself when a page loads it as a classic script);
 * true when they are defined.
 */
export declare function installSpeechRecognition(key: string): boolean;
