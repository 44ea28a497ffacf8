/*
 * Splits text into comparable words, then aligns or measures two word lists by dynamic
 * programming. Callers normalise both sides first, because the comparisons use plain string
 * equality.
 */
#include "support/word_matching.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace vornic::testsupport {

Words normalisedWords(std::string_view text) {
  std::istringstream in{std::string(text)};
  Words words;
  for (std::string token; in >> token;) {
    if (token == "<s>" || token == "</s>" || token == "<sil>") continue;
    // "read(2)" is cut to "read". A token that starts with a parenthesis is kept, or "(not)" would
    // vanish; the loop below strips its punctuation.
    if (const auto open = token.find('('); open != std::string::npos && open > 0) {
      token.erase(open);
    }
    std::string word;
    // The added space ends the token's last word, so no separate push is needed after the loop.
    for (const char c : token + ' ') {
      const auto byte = static_cast<unsigned char>(c);
      if (std::isalnum(byte) || c == '\'') {
        word += static_cast<char>(std::tolower(byte));
      } else if (!word.empty()) {
        words.push_back(std::move(word));
        word.clear();
      }
    }
  }
  return words;
}

std::vector<std::pair<std::size_t, std::size_t>> matchedWords(const Words& a, const Words& b) {
  // longest[i][j]: the length of the alignment of a[i..] and b[j..].
  std::vector<std::vector<std::size_t>> longest(a.size() + 1,
                                                std::vector<std::size_t>(b.size() + 1, 0));
  // Filled from the ends backwards, as each cell needs those after it; the extra row and column of
  // zeros stand for an exhausted list.
  for (std::size_t i = a.size(); i-- > 0;) {
    for (std::size_t j = b.size(); j-- > 0;) {
      longest[i][j] =
          a[i] == b[j] ? longest[i + 1][j + 1] + 1 : std::max(longest[i + 1][j], longest[i][j + 1]);
    }
  }
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    if (a[i] == b[j]) {
      pairs.emplace_back(i++, j++);
    } else if (longest[i + 1][j] >= longest[i][j + 1]) {
      // On a tie the word of a is skipped: {c, b, a} against {a, b, c} gives the single pair (2,
      // 0).
      ++i;
    } else {
      ++j;
    }
  }
  return pairs;
}

std::size_t wordsInOrder(const Words& heard, const Words& expected) {
  return matchedWords(heard, expected).size();
}

std::size_t wordEdits(const Words& reference, const Words& hypothesis) {
  // Two rows are enough: previous holds the distances for one reference word fewer.
  std::vector<std::size_t> previous(hypothesis.size() + 1), current(hypothesis.size() + 1);
  // With no reference words, j hypothesis words cost j insertions.
  for (std::size_t j = 0; j <= hypothesis.size(); ++j) previous[j] = j;
  for (std::size_t i = 1; i <= reference.size(); ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= hypothesis.size(); ++j) {
      const std::size_t substitute = previous[j - 1] + (reference[i - 1] != hypothesis[j - 1]);
      current[j] = std::min({substitute, previous[j] + 1, current[j - 1] + 1});
    }
    std::swap(previous, current);
  }
  // The swap has moved the last finished row into previous; with an empty reference it is still
  // the first row.
  return previous[hypothesis.size()];
}

}  // namespace vornic::testsupport
