// Comparing recognised words with expected ones, for the process tests, the backend tests and the
// benchmarks alike: the same normalising, the same alignment, the same counts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vornic::testsupport {

using Words = std::vector<std::string>;

// Words as both decoders' outputs and the transcripts compare: lower case, without the
// decoder's sentence marks (<s>, </s>, <sil>) and the "(2)" of an alternate pronunciation, and
// split at punctuation other than the apostrophe.
Words normalisedWords(std::string_view text);

// Pairs of indices (i, j) with a[i] == b[j], both rising: a longest common subsequence, the
// alignment of two word lists.
std::vector<std::pair<std::size_t, std::size_t>> matchedWords(const Words& a, const Words& b);

// How many of the expected words the heard ones hold in order (the length of that alignment):
// a misheard word costs only itself.
std::size_t wordsInOrder(const Words& heard, const Words& expected);

// Word-level edit distance (substitutions, insertions and deletions): the numerator of the word
// error rate.
std::size_t wordEdits(const Words& reference, const Words& hypothesis);

}  // namespace vornic::testsupport
