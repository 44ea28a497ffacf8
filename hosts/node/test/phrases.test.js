// The phrase step as a table of worked examples: transcripts in, results out.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { close, coveredWords, follow, noPhrases, transcriptOf } from '../phrases.js';

// Runs steps ("text" follows a transcript, null closes the open result) and
// returns the results as transcripts, the open one marked with "…".
function run(steps) {
  let phrases = noPhrases;
  for (const step of steps) phrases = step === null ? close(phrases) : follow(phrases, step);
  const results = phrases.finals.map((words, i) => transcriptOf(words, i));
  if (phrases.current.length > 0) {
    results.push(`${transcriptOf(phrases.current, phrases.finals.length)}…`);
  }
  return results;
}

const cases = [
  ['nothing yet', [], []],
  ['an empty transcript opens nothing', [''], []],
  ['the open result follows the transcript', ['hello', 'hello world'], ['hello world…']],
  ['close makes it final', ['hello world', null], ['hello world']],
  ['close with nothing open changes nothing', ['hello', null, null], ['hello']],
  ['later words open the next result', ['hello', null, 'hello how are'], ['hello', ' how are…']],
  [
    'white space is not a word',
    ['  hello\tworld ', null, 'hello   world  again '],
    ['hello world', ' again…'],
  ],
  [
    'case and punctuation at a word\'s edges revise nothing',
    ['hello world', null, 'Hello world. How'],
    ['hello world', ' How…'],
  ],
  [
    'a revision between kept words is not shown; a final never changes',
    ['he was not an ill', null, 'he was knot an ill disposed'],
    ['he was not an ill', ' disposed…'],
  ],
  [
    'a revision at the finals\' end is carried into the open result',
    ['he was not an ill', null, 'he was not and ill-disposed young man'],
    ['he was not an ill', ' and ill-disposed young man…'],
  ],
  [
    'words dropped from the finals\' end take nothing from the finals',
    ['one two three', null, 'one two'],
    ['one two three'],
  ],
  [
    'many phrases, the transcript growing by each',
    ['a b', null, 'a b c', null, 'a b c d e', null, 'a b c d e f'],
    ['a b', ' c', ' d e', ' f…'],
  ],
  [
    'a transcript that starts over keeps the finals and shows its words',
    ['one two three', null, 'four five'],
    ['one two three', ' four five…'],
  ],
];

for (const [name, steps, expected] of cases) {
  test(`phrases: ${name}`, () => assert.deepEqual(run(steps), expected));
}

test('coveredWords: the shortest closest prefix', () => {
  for (const [finals, transcript, covered] of [
    ['a b c', 'a b c d', 3],
    ['a b c', 'a x c d', 3],
    ['a b c', 'a b', 2],
    ['a b c', 'a b x y', 2],
    ['', 'a b', 0],
    ['a b', '', 0],
  ]) {
    const words = (text) => text.split(' ').filter(Boolean);
    assert.equal(coveredWords(words(finals), words(transcript)), covered, `${finals} / ${transcript}`);
  }
});

test('a long session aligns in reasonable work: finals of thousands of words', () => {
  const finals = Array.from({ length: 3000 }, (_, i) => `w${i}`);
  const revised = [...finals];
  revised[0] = 'W0x';
  // A revision of the first word forces the full alignment, past its cap.
  assert.equal(coveredWords(finals, [...revised, 'next']), 3000);
});
