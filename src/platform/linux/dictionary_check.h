// Whether a PocketSphinx pronunciation dictionary can give the helper words: the recogniser's
// words are the dictionary's bytes, and an event carries UTF-8 only.
//
// Read in pieces of a fixed size, so that memory stays bounded whatever the file's size, and
// given up at the first byte that settles the answer: a file named like a dictionary may be
// anything, even a huge sparse file of zero bytes.
#pragma once

#include <filesystem>

namespace vornic {

// False for a dictionary that holds no word (a line with a word and its phones, outside the
// "##" and ";;" comment lines the library skips), that holds a zero byte (the library reads each
// line as a C string, so no text dictionary has one), or that is not well-formed UTF-8. A file
// that cannot be read counts as usable: its model is offered and then fails to load as any
// unreadable model does. Any thread.
bool dictionaryHasUsableWords(const std::filesystem::path& dictionary);

}  // namespace vornic
