#pragma once

// The house's one JSON library (nlohmann-json) and its one way of writing a
// document: the project's text form, the About defaults and the command
// line's --json outputs all read and write through these.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace folivo {

// Keys stay in the order they were written, so that a diff of two outputs
// shows only what changed.
using Json = nlohmann::ordered_json;

// A document as text: two spaces a level, texts as UTF-8 (never \u escapes
// for what is not ASCII), a line break at the end.
std::string JsonDocumentText(const Json& document);

// A text for a JSON string: itself when it is UTF-8; otherwise U+FFFD in
// place of each byte that is no UTF-8, so that the output always parses.
std::string JsonText(std::string_view text);

// A number of a JSON output: a whole one as a whole number ("0", "45000"),
// as it was always written; any other as the double it is.
Json JsonNumber(double value);

} // namespace folivo
