// Phrases from the helper's one running transcript: a results list in which
// final results never change. One pure step per input, the state passed in and
// out, so that every case is a line of a table in the tests.
//
// State: `finals`, the words of each final result in order; `current`, the
// words of the result still open (none: empty); `text`, the last transcript;
// and `covered`, how many of its characters the finals stand for (up to the
// end of their last word there). The alignment stays anchored there: a new
// transcript that still starts with those characters leaves the finals where
// they were, and only the words after them are read. One that differs inside
// them is aligned word by word from the first word that differs, against as
// many of the finals' last words. Either way a line costs in proportion to what
// changed and to the open words, not to the length of the session, and a
// revision of words already final changes no final.

/** An empty results list. */
export const noPhrases = Object.freeze({
  finals: Object.freeze([]),
  current: Object.freeze([]),
  text: '',
  covered: 0,
});

const space = /\s/;
const isSpace = (text, at) => space.test(text[at]);

// The words of `text` from character `from` on, each with where it ends.
function wordsFrom(text, from) {
  const found = [];
  const word = /\S+/g;
  word.lastIndex = from;
  for (let match = word.exec(text); match !== null; match = word.exec(text)) {
    found.push({ word: match[0], end: match.index + match[0].length });
  }
  return found;
}

// Words are matched without regard to case or to punctuation at their edges:
// a recogniser that adds "Hello world." to "hello world" has revised nothing.
const key = (word) => word.toLowerCase().replace(/^[\p{P}\p{S}]+|[\p{P}\p{S}]+$/gu, '');

// Where a text's last word before `at` ends (0 when there is none).
function endOfWordBefore(text, at) {
  let end = at;
  while (end > 0 && isSpace(text, end - 1)) end -= 1;
  return end;
}

// The last `count` words of the finals, in order, read from their end.
function lastWords(finals, count) {
  const found = [];
  for (let i = finals.length - 1; i >= 0 && found.length < count; i -= 1) {
    for (let j = finals[i].length - 1; j >= 0 && found.length < count; j -= 1) {
      found.push(finals[i][j]);
    }
  }
  return found.reverse();
}

// How many characters `a` and `b` share at their start. startsWith compares
// natively, so this costs no work per word.
function sharedStart(a, b) {
  let low = 0;
  let high = Math.min(a.length, b.length);
  if (b.startsWith(high === a.length ? a : a.slice(0, high))) return high;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (b.startsWith(a.slice(0, middle))) low = middle;
    else high = middle - 1;
  }
  return low;
}

/**
 * How many of `fresh` words the `before` words stand for: the prefix of
 * `fresh` closest to `before` by edit distance. Among equally close prefixes,
 * the shortest that ends on a word matching the last of `before` (so that a
 * word split or merged before it moves the end with it), else the shortest (so
 * that words revised at the end are shown again in the open result, not lost).
 * `tally.words`, when given, grows by the word pairs compared.
 */
export function alignedPrefix(before, fresh, tally) {
  const b = before.map(key);
  const f = fresh.map(key);
  if (b.length === 0) return 0;
  if (tally) tally.words += b.length * f.length;
  // row[j]: the edit distance between the words of `before` so far and the
  // first j of `fresh`.
  let row = Array.from({ length: f.length + 1 }, (_, j) => j);
  let endsOnMatch = [];
  for (let i = 1; i <= b.length; i += 1) {
    const next = [i];
    const matches = [false];
    for (let j = 1; j <= f.length; j += 1) {
      const same = b[i - 1] === f[j - 1];
      const diagonal = row[j - 1] + (same ? 0 : 1);
      const best = Math.min(diagonal, row[j] + 1, next[j - 1] + 1);
      next.push(best);
      matches.push(same && diagonal === best);
    }
    row = next;
    endsOnMatch = matches;
  }
  let closest = 0;
  for (let j = 1; j <= f.length; j += 1) if (row[j] < row[closest]) closest = j;
  for (let j = 0; j <= f.length; j += 1) {
    if (row[j] === row[closest] && endsOnMatch[j]) return j;
  }
  return closest;
}

/**
 * The phrases after a new running transcript from the helper. `tally.words`,
 * when given, grows by the words this step read and compared: a measure of its
 * work.
 */
export function follow(phrases, transcript, tally) {
  const { text, covered } = phrases;
  const kept = covered === 0 ? '' : text.slice(0, covered);
  let words;
  let newCovered = covered;
  if (
    transcript.startsWith(kept) &&
    (covered === 0 || covered === transcript.length || isSpace(transcript, covered))
  ) {
    // The finals' words are as they were: only what follows them is read.
    words = wordsFrom(transcript, covered);
    if (tally) tally.words += words.length;
  } else {
    // Realigned from the first word that differs; before it both are the same.
    // The words of the finals that stood there are matched, not the
    // transcript's earlier version of them, which the recogniser may have
    // revised in between without a final changing.
    let from = sharedStart(kept, transcript);
    while (from > 0 && !isSpace(kept, from - 1)) from -= 1;
    const before = lastWords(phrases.finals, wordsFrom(kept, from).length);
    const fresh = wordsFrom(transcript, from);
    if (tally) tally.words += before.length + fresh.length;
    const standFor = alignedPrefix(before, fresh.map(({ word }) => word), tally);
    newCovered = standFor === 0 ? endOfWordBefore(transcript, from) : fresh[standFor - 1].end;
    words = fresh.slice(standFor);
  }
  return Object.freeze({
    finals: phrases.finals,
    current: Object.freeze(words.map(({ word }) => word)),
    text: transcript,
    covered: newCovered,
  });
}

/** The phrases with the open result made final (unchanged when none is open). */
export function close(phrases) {
  if (phrases.current.length === 0) return phrases;
  return Object.freeze({
    finals: Object.freeze([...phrases.finals, phrases.current]),
    current: Object.freeze([]),
    text: phrases.text,
    covered: endOfWordBefore(phrases.text, phrases.text.length),
  });
}

/**
 * A result's transcript: its words joined by spaces. Every result after the
 * first starts with a space, as in browsers, so that joining the transcripts
 * gives the running text.
 */
export function transcriptOf(phraseWords, index) {
  return (index > 0 ? ' ' : '') + phraseWords.join(' ');
}
