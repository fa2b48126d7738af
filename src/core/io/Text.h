#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// UTF-8 <-> UTF-16 code units. Bytes that are not valid UTF-8 become U+FFFD;
// an unpaired surrogate becomes U+FFFD on the way back.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The longest start of the text that fits `limit` bytes without splitting a
// UTF-8 sequence, so a cut text stays readable (a cut may drop up to three
// bytes of a character that would not fit whole).
std::string CutUtf8(std::string_view text, size_t limit);

// HTML's blanks: space, tab, LF, CR and form feed.
bool IsHtmlBlank(char c);
// Runs of HTML blanks as one space and none at either end, as a browser
// shows a title.
std::string CollapseHtmlBlanks(std::string_view text);

// The character a character reference stands for, from its body between '&'
// and ';' ("amp", "#233", "#xE9"): any valid code point by number, by name
// the ones pages commonly use; none for anything else, which stays text.
std::optional<char32_t> HtmlReferenceCharacter(std::string_view body);
// A code point appended as UTF-8.
void AppendUtf8(std::string& out, char32_t code);

// Text as HTML text or a quoted attribute value: & < > " and ' as references.
std::string EscapeHtml(std::string_view text);

// Removes leading and trailing blanks and control characters (bytes <= 0x20).
std::string Trim(std::string_view text);
// Removes leading and trailing spaces (0x20) only.
std::string TrimSpaces(std::string_view text);

// Cuts text into lines at CR LF, a lone CR or a lone LF; a final line break
// adds no empty line; empty text gives no line.
std::vector<std::string> SplitLines(std::string_view text);

// Every occurrence of `from` replaced by `to`.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// A message with its places filled: %1 to %9 become args[0] to args[8]; a
// place without its argument, and a "%" not before a digit, stay as written.
// Arguments are not read again, so a "%2" inside the first stays as it is.
std::string FillMessage(std::string_view message, const std::vector<std::string>& args);

} // namespace folivo
