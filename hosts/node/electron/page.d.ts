// The globals that electron/page.cjs (or the preload) defines in a page's
// world, for a page written in TypeScript: import type {} from
// '@vornic/speech-recognition/electron/page'. They use the DOM's own Event.
import type * as Speech from '../index.js';

declare global {
  type SpeechRecognition = Speech.SpeechRecognition;
  type SpeechRecognitionEvent = Speech.SpeechRecognitionEvent;
  type SpeechRecognitionErrorEvent = Speech.SpeechRecognitionErrorEvent;
  type SpeechRecognitionErrorCode = Speech.SpeechRecognitionErrorCode;
  type SpeechGrammarList = Speech.SpeechGrammarList;
  type SpeechRecognitionPhrase = Speech.SpeechRecognitionPhrase;
  type SpeechGrammar = Speech.SpeechGrammar;

  var SpeechRecognition: typeof Speech.SpeechRecognition;
  var webkitSpeechRecognition: typeof Speech.SpeechRecognition;
  var SpeechRecognitionEvent: typeof Speech.SpeechRecognitionEvent;
  var SpeechRecognitionErrorEvent: typeof Speech.SpeechRecognitionErrorEvent;
  var SpeechGrammarList: typeof Speech.SpeechGrammarList;
  var webkitSpeechGrammarList: typeof Speech.SpeechGrammarList;
  var SpeechRecognitionPhrase: typeof Speech.SpeechRecognitionPhrase;
  var SpeechGrammar: typeof Speech.SpeechGrammar;

  interface Window {
    SpeechRecognition: typeof Speech.SpeechRecognition;
    webkitSpeechRecognition: typeof Speech.SpeechRecognition;
    SpeechGrammarList: typeof Speech.SpeechGrammarList;
    webkitSpeechGrammarList: typeof Speech.SpeechGrammarList;
  }
}

export {};
