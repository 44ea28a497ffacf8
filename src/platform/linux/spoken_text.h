// The words a person said, from PocketSphinx's tokens. The decoder's hypotheses and segments
// also name fillers (silence, breath, noise) and mark alternate pronunciations; a transcript
// shows neither. Pure functions: any thread.
#pragma once

#include <string>
#include <string_view>

namespace vornic {

// The word a decoder token stands for: empty for a filler, any token that begins with '<', '[',
// '+' or '(' (<s>, </s>, <sil>, [NOISE], ++NOISE++, (NULL)); the bare word for an alternate
// pronunciation, a decimal number in parentheses at the end ("read(2)" is "read"); else the
// token itself.
std::string_view spokenWord(std::string_view token);

// Appends word to text, after one space unless text is empty.
void appendWord(std::string& text, std::string_view word);

// The spoken words of a hypothesis (tokens separated by spaces), one space between them; empty
// for a null hypothesis.
std::string spokenText(const char* hypothesis);

}  // namespace vornic
