#include "platform/linux/dictionary_check.h"

#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "text/utf8.h"

namespace vornic {
namespace {

constexpr std::size_t pieceSize = 64 * 1024;
// The longest UTF-8 sequence, less the byte that would complete it.
constexpr std::size_t maxSequenceCut = 3;

// The library's word separators within a line.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Finds a line that the library would load as a word: a word and at least one phone, on a line
// that is not a comment. Fed the file's bytes in order.
class WordLineFinder {
 public:
  void push(char c) {
    if (c == '\n') {
      endLine();
      return;
    }
    if (column < 2) lineStart[column] = c;
    ++column;
    if (isBlank(c)) {
      inToken = false;
    } else if (!inToken) {
      inToken = true;
      ++tokens;
    }
  }
  void endLine() {
    const bool comment = column >= 2 && ((lineStart[0] == '#' && lineStart[1] == '#') ||
                                         (lineStart[0] == ';' && lineStart[1] == ';'));
    if (!comment && tokens >= 2) found = true;
    column = 0;
    tokens = 0;
    inToken = false;
  }
  bool foundOne() const { return found; }

 private:
  char lineStart[2] = {};
  std::size_t column = 0;
  std::size_t tokens = 0;
  bool inToken = false;
  bool found = false;
};

}  // namespace

bool dictionaryHasUsableWords(const std::filesystem::path& dictionary) {
  std::ifstream file(dictionary, std::ios::binary);
  if (!file) return true;
  // A sequence cut at the end of a piece is carried to the front of the next.
  std::vector<char> buffer(maxSequenceCut + pieceSize);
  std::size_t carried = 0;
  WordLineFinder words;
  while (true) {
    file.read(buffer.data() + carried, static_cast<std::streamsize>(pieceSize));
    const auto got = static_cast<std::size_t>(file.gcount());
    if (file.bad()) return true;  // unreadable after all
    const bool last = got < pieceSize;
    const std::string_view fresh(buffer.data() + carried, got);
    if (fresh.find('\0') != std::string_view::npos) return false;
    for (const char c : fresh) words.push(c);

    const std::string_view piece(buffer.data(), carried + got);
    std::size_t at = 0;
    while (at < piece.size()) {
      const std::size_t length = utf8::sequenceLength(piece, at);
      if (length == 0) {
        if (!last && piece.size() - at <= maxSequenceCut) break;
        return false;
      }
      at += length;
    }
    if (last) {
      words.endLine();  // a last line without its line feed
      return words.foundOne();
    }
    carried = piece.size() - at;
    std::memmove(buffer.data(), buffer.data() + at, carried);
  }
}

}  // namespace vornic
