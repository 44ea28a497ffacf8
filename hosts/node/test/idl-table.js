// The Web Speech API's recognition interfaces as its current draft defines
// them, written down as facts for the conformance checks (test/idl-checks.js):
// each interface's parent, constructor arguments, members and dictionaries.
// Plain data only: it is handed to a browser page as it is.
//
// Member: name; kind 'attribute' or 'operation'; static; readonly (attributes);
// type (attributes: how the setter converts, see idl-checks.js); args
// (operations: [name, required]); promise (operations returning a promise).
// Constructor: null where the interface has none, else its arguments.
// Dictionaries: the constructor's or an operation's dictionary argument, its
// required members and its members of an enumeration type.

const eventHandlers = [
  'onaudiostart',
  'onsoundstart',
  'onspeechstart',
  'onspeechend',
  'onsoundend',
  'onaudioend',
  'onresult',
  'onnomatch',
  'onerror',
  'onstart',
  'onend',
].map((name) => ({ name, kind: 'attribute', readonly: false, type: 'EventHandler' }));

export const errorCodes = [
  'no-speech',
  'aborted',
  'audio-capture',
  'network',
  'not-allowed',
  'service-not-allowed',
  'language-not-supported',
  'phrases-not-supported',
];

export const qualities = ['command', 'dictation', 'conversation'];

const recognitionOptions = {
  name: 'SpeechRecognitionOptions',
  valid: { langs: ['en-US'] },
  required: ['langs'],
  enums: { quality: qualities },
};

export const interfaces = [
  {
    name: 'SpeechRecognition',
    parent: 'EventTarget',
    constructor: [],
    members: [
      { name: 'grammars', kind: 'attribute', readonly: false, type: 'SpeechGrammarList' },
      { name: 'lang', kind: 'attribute', readonly: false, type: 'DOMString' },
      { name: 'continuous', kind: 'attribute', readonly: false, type: 'boolean' },
      { name: 'interimResults', kind: 'attribute', readonly: false, type: 'boolean' },
      { name: 'maxAlternatives', kind: 'attribute', readonly: false, type: 'unsigned long' },
      { name: 'processLocally', kind: 'attribute', readonly: false, type: 'boolean' },
      { name: 'unspokenPunctuation', kind: 'attribute', readonly: false, type: 'boolean' },
      { name: 'phrases', kind: 'attribute', readonly: false, type: 'ObservableArray<SpeechRecognitionPhrase>' },
      // Two overloads, start() and start(audioTrack): the shorter gives the length.
      { name: 'start', kind: 'operation', args: [['audioTrack', false]] },
      { name: 'stop', kind: 'operation', args: [] },
      { name: 'abort', kind: 'operation', args: [] },
      {
        name: 'available',
        kind: 'operation',
        static: true,
        promise: true,
        args: [['options', true]],
        dictionary: recognitionOptions,
      },
      {
        name: 'install',
        kind: 'operation',
        static: true,
        promise: true,
        args: [['options', true]],
        dictionary: recognitionOptions,
      },
      ...eventHandlers,
    ],
  },
  {
    name: 'SpeechRecognitionErrorEvent',
    parent: 'Event',
    constructor: [
      ['type', true],
      ['eventInitDict', true],
    ],
    dictionary: {
      name: 'SpeechRecognitionErrorEventInit',
      valid: { error: 'aborted' },
      required: ['error'],
      enums: { error: errorCodes },
      defaults: { message: '' },
    },
    members: [
      { name: 'error', kind: 'attribute', readonly: true },
      { name: 'message', kind: 'attribute', readonly: true },
    ],
  },
  {
    name: 'SpeechRecognitionAlternative',
    parent: null,
    constructor: null,
    members: [
      { name: 'transcript', kind: 'attribute', readonly: true },
      { name: 'confidence', kind: 'attribute', readonly: true },
    ],
  },
  {
    name: 'SpeechRecognitionResult',
    parent: null,
    constructor: null,
    // An indexed getter (item) and a length: indexed properties and Array's iterator.
    indexed: true,
    members: [
      { name: 'length', kind: 'attribute', readonly: true },
      { name: 'item', kind: 'operation', args: [['index', true]] },
      { name: 'isFinal', kind: 'attribute', readonly: true },
    ],
  },
  {
    name: 'SpeechRecognitionResultList',
    parent: null,
    constructor: null,
    indexed: true,
    members: [
      { name: 'length', kind: 'attribute', readonly: true },
      { name: 'item', kind: 'operation', args: [['index', true]] },
    ],
  },
  {
    name: 'SpeechRecognitionEvent',
    parent: 'Event',
    constructor: [
      ['type', true],
      ['eventInitDict', true],
    ],
    dictionary: {
      name: 'SpeechRecognitionEventInit',
      // The valid dictionary needs a result list: the checks take the sample's.
      valid: { results: 'SpeechRecognitionResultList' },
      required: ['results'],
      enums: {},
      defaults: { resultIndex: 0 },
    },
    members: [
      { name: 'resultIndex', kind: 'attribute', readonly: true },
      { name: 'results', kind: 'attribute', readonly: true },
    ],
  },
  {
    name: 'SpeechGrammar',
    parent: null,
    constructor: null,
    members: [
      { name: 'src', kind: 'attribute', readonly: false, type: 'DOMString' },
      { name: 'weight', kind: 'attribute', readonly: false, type: 'float' },
    ],
  },
  {
    name: 'SpeechGrammarList',
    parent: null,
    constructor: [],
    indexed: true,
    members: [
      { name: 'length', kind: 'attribute', readonly: true },
      { name: 'item', kind: 'operation', args: [['index', true]] },
      {
        name: 'addFromUri',
        kind: 'operation',
        args: [
          ['src', true],
          ['weight', false],
        ],
      },
      {
        name: 'addFromString',
        kind: 'operation',
        args: [
          ['string', true],
          ['weight', false],
        ],
      },
    ],
  },
  {
    name: 'SpeechRecognitionPhrase',
    parent: null,
    constructor: [
      ['phrase', true],
      ['boost', false],
    ],
    members: [
      { name: 'phrase', kind: 'attribute', readonly: true },
      { name: 'boost', kind: 'attribute', readonly: true },
    ],
  },
];
