// The phrase step as a table of worked examples: transcripts in, results out.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { alignedPrefix, close, follow, noPhrases, transcriptOf } from '../phrases.js';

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
  [
    'a word split before the finals\' end moves the end with it',
    ['i cannot go', null, 'i can not go home'],
    ['i cannot go', ' home…'],
  ],
  [
    'words merged before the finals\' end move the end with it',
    ['i can not go', null, 'i cannot go home'],
    ['i can not go', ' home…'],
  ],
  [
    'a split in an earlier phrase leaves the later ones where they were',
    [
      'i cannot go',
      null,
      'i cannot go home now',
      null,
      'i can not go home now',
      'i can not go home now please',
    ],
    ['i cannot go', ' home now', ' please…'],
  ],
  [
    'finals that no longer match stay anchored: later words are read after them',
    [
      'he was not an ill',
      null,
      'he was knot an ill disposed',
      null,
      'he was knot an ill disposed young man',
    ],
    ['he was not an ill', ' disposed', ' young man…'],
  ],
  [
    'a revision back to the finals\' words is matched against the finals',
    [
      'he was not an ill',
      null,
      'he was knot an ill disposed',
      'he was not and ill-disposed young man',
    ],
    ['he was not an ill', ' and ill-disposed young man…'],
  ],
  [
    'a revision is found however long the finals before it',
    [
      Array.from({ length: 500 }, (_, i) => `w${i}`).join(' '),
      null,
      `${Array.from({ length: 499 }, (_, i) => `w${i}`).join(' ')} w499x next`,
    ],
    [Array.from({ length: 500 }, (_, i) => `w${i}`).join(' '), ' w499x next…'],
  ],
];

for (const [name, steps, expected] of cases) {
  test(`phrases: ${name}`, () => assert.deepEqual(run(steps), expected));
}

test('alignedPrefix: the closest prefix, ending on a match where one is as close', () => {
  for (const [before, fresh, standFor] of [
    ['a b c', 'a b c d', 3],
    ['a b c', 'a x c d', 3],
    ['a b c', 'a b', 2],
    ['a b c', 'a b x y', 2],
    ['cannot go', 'can not go home', 3],
    ['an ill', 'and ill-disposed young man', 0],
    ['the', 'a cat on the mat', 0],
    ['', 'a b', 0],
    ['a b', '', 0],
  ]) {
    const words = (text) => text.split(' ').filter(Boolean);
    assert.equal(alignedPrefix(words(before), words(fresh)), standFor, `${before} / ${fresh}`);
  }
});

// A helper's session as a host sees it: results a word at a time, an
// utterance's words revised when it closes (a word split, two merged, one
// changed, at times in a phrase already final), phrases closed on pauses. The
// work of a line (words read and compared) must not grow with the session.
test('a long session: the cost of a line stays flat and the finals stay anchored', () => {
  let seed = 25;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const common = ['the', 'a', 'and', 'of', 'to', 'in'];
  let made = 0;
  const newWord = () => (random(3) === 0 ? common[random(common.length)] : `w${(made += 1)}`);

  let phrases = noPhrases;
  let kept = '';
  let seconds = 0;
  const workByMinute = [];
  const line = (utterance) => {
    const tally = { words: 0 };
    phrases = follow(phrases, [kept, utterance.join(' ')].filter(Boolean).join(' '), tally);
    const minute = Math.floor(seconds / 60);
    workByMinute[minute] ??= { lines: 0, words: 0 };
    workByMinute[minute].lines += 1;
    workByMinute[minute].words += tally.words;
  };
  const pause = () => {
    seconds += 1.6;
    phrases = close(phrases);
  };
  for (let n = 0; seconds < 7 * 60; n += 1) {
    const utterance = [];
    // Of the same shape every time, so that each minute has the same work to do.
    while (utterance.length < 12) {
      utterance.push(newWord());
      seconds += 0.4;
      line(utterance);
      if (utterance.length % 6 === 0) pause();
    }
    // The utterance's final text, revised somewhere in it.
    const at = (n * 5) % 11;
    const kind = n % 3;
    if (kind === 0) utterance.splice(at, 1, `${utterance[at]}a`, `${utterance[at]}b`);
    else if (kind === 1) utterance.splice(at, 2, `${utterance[at]}${utterance[at + 1]}`);
    else utterance[at] = `${utterance[at]}x`;
    seconds += 0.4;
    line(utterance);
    kept = [kept, utterance.join(' ')].filter(Boolean).join(' ');
    pause();
  }

  const perLine = (minute) => workByMinute[minute].words / workByMinute[minute].lines;
  assert.ok(workByMinute[0].lines > 50 && workByMinute[6].lines > 50 && perLine(0) > 0);
  assert.ok(
    perLine(6) <= perLine(0) * 1.5,
    `words per line: ${perLine(0).toFixed(1)} in minute 1, ${perLine(6).toFixed(1)} in minute 7`,
  );
  // Anchored: no final takes words of earlier phrases back in.
  for (const final of phrases.finals) assert.ok(final.length <= 7, final.join(' '));
  assert.deepEqual(phrases.current, []);
});
