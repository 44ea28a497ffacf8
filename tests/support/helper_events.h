// Reading the helper's event lines: one JSON object per line, of three kinds.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vornic::testsupport {

// Checks the event grammar of a whole run: each line a JSON object of one of
// the three kinds with exactly its keys and text values, an error always
// followed by the end event, and nothing after the end event. Returns what is
// wrong, or the empty text.
std::string eventGrammarViolation(const std::vector<std::string>& lines);

// The "text" of a result line, or none for another kind.
std::optional<std::string> resultText(const std::string& line);
bool isEndLine(const std::string& line);
std::optional<std::string> errorCode(const std::string& line);

}  // namespace vornic::testsupport
