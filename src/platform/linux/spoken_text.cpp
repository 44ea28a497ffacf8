/*
 * Turns a hypothesis into plain text: spokenText splits it at spaces, spokenWord drops markers and
 * strips variant numbers, and appendWord joins the rest with single spaces.
 */
#include "platform/linux/spoken_text.h"

#include <algorithm>

namespace vornic {

std::string_view spokenWord(std::string_view token) {
  if (token.empty() || std::string_view("<[+(").find(token.front()) != std::string_view::npos) {
    return {};
  }
  std::size_t open = token.rfind('(');
  // With "read(2)", open is 4 and variant "2", giving "read"; "read()" stays whole, because all_of
  // would accept an empty variant.
  if (token.back() == ')' && open != std::string_view::npos && open > 0 &&
      open + 2 < token.size()) {
    std::string_view variant = token.substr(open + 1, token.size() - open - 2);
    if (std::all_of(variant.begin(), variant.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return token.substr(0, open);
    }
  }
  return token;
}

void appendWord(std::string& text, std::string_view word) {
  if (!text.empty()) text += ' ';
  text += word;
}

std::string spokenText(const char* hypothesis) {
  std::string text;
  std::string_view rest = hypothesis == nullptr ? "" : hypothesis;
  while (!rest.empty()) {
    std::size_t space = rest.find(' ');
    // Doubled spaces yield an empty token, skipped below; without a space, substr takes all of
    // rest.
    std::string_view word = spokenWord(rest.substr(0, space));
    if (!word.empty()) appendWord(text, word);
    rest = space == std::string_view::npos ? "" : rest.substr(space + 1);
  }
  return text;
}

}  // namespace vornic
