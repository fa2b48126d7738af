#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folivo::webhelp {

// The words of a text as the book search counts them, for an index read
// outside the reader. The rule is the reader's: a word is a run of letters,
// digits, combining marks and connector punctuation ('_'); everything else
// separates words, so "os.path" is "os" next to "path". Chinese characters,
// kana, Bopomofo and Yi are each a word of their own (a run of them is found
// as a phrase); Thai, Lao, Khmer and Burmese runs are cut at Unicode's word
// boundaries. Words are kept case-folded (simple Unicode case folding).
//
// `text` is UTF-8; ill-formed bytes separate words. Each word is appended to
// `words` folded, in UTF-8.
void AppendWords(std::string_view text, std::vector<std::string>& words);
std::vector<std::string> WordsOf(std::string_view text);

} // namespace folivo::webhelp
