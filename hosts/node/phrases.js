// Phrases from the helper's one running transcript: a results list in which
// final results never change. One pure step per input, the state passed in and
// out, so that every case is a line of a table in the tests.
//
// State: `finals`, the words of each final result in order, and `current`, the
// words of the result still open (none: empty). The helper's transcript holds
// all the words so far; the words that the finals cover are found by aligning
// the finals with it, so that a revision of words already final changes no
// final.

/** An empty results list. */
export const noPhrases = Object.freeze({ finals: Object.freeze([]), current: Object.freeze([]) });

const words = (text) => text.split(/\s+/).filter(Boolean);

// Words are matched without regard to case or to punctuation at their edges:
// a recogniser that adds "Hello world." to "hello world" has revised nothing.
const key = (word) => word.toLowerCase().replace(/^[\p{P}\p{S}]+|[\p{P}\p{S}]+$/gu, '');

// Past this many cells the alignment is not worth its time: the finals are
// then taken to cover as many words as they hold.
const maxAlignment = 1_000_000;

/**
 * How many of the transcript's first words the finals stand for: the prefix of
 * the transcript closest to the finals' words by edit distance, the shortest
 * such prefix when several are as close, so that revised words at the end of
 * the finals are shown again in the current result rather than lost.
 */
export function coveredWords(finalWords, transcriptWords) {
  const f = finalWords.map(key);
  const t = transcriptWords.map(key);
  let same = 0;
  while (same < f.length && same < t.length && f[same] === t[same]) same += 1;
  if (same === f.length) return same;
  const rows = f.length - same;
  const columns = t.length - same;
  if (rows * columns > maxAlignment) return Math.min(f.length, t.length);
  // row[j]: the edit distance between the finals' remaining words so far and
  // the transcript's next j words.
  let row = Array.from({ length: columns + 1 }, (_, j) => j);
  for (let i = 1; i <= rows; i += 1) {
    const next = [i];
    for (let j = 1; j <= columns; j += 1) {
      const substitution = row[j - 1] + (f[same + i - 1] === t[same + j - 1] ? 0 : 1);
      next.push(Math.min(substitution, row[j] + 1, next[j - 1] + 1));
    }
    row = next;
  }
  let best = 0;
  for (let j = 1; j <= columns; j += 1) if (row[j] < row[best]) best = j;
  return same + best;
}

/** The phrases after a new running transcript from the helper. */
export function follow(phrases, transcript) {
  const all = words(transcript);
  const covered = coveredWords(phrases.finals.flat(), all);
  return Object.freeze({ finals: phrases.finals, current: Object.freeze(all.slice(covered)) });
}

/** The phrases with the open result made final (unchanged when none is open). */
export function close(phrases) {
  if (phrases.current.length === 0) return phrases;
  return Object.freeze({
    finals: Object.freeze([...phrases.finals, phrases.current]),
    current: Object.freeze([]),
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
