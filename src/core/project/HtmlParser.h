#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// Finds a page's title by plain text search; it does not parse the page.
class THTMLParser {
public:
    // The document as UTF-8 text, one item per line.
    std::vector<std::string> Lines;

    // Loads a file's bytes (LoadFromText). Raises IoError when the file
    // cannot be read.
    void LoadFromFile(const std::string& path);
    // Takes a page's bytes up to the first zero byte (a UTF-16 page, known
    // by its byte order mark, up to its first zero character), decoded from
    // the page's charset as PageTextAsUtf8 finds it, split at CR LF, LF or CR.
    void LoadFromText(std::string_view bytes);

    // The title as a browser shows it: the text of the first <title> element
    // (the tag in any letter case, with or without attributes) up to the
    // first </title> after it, character references decoded and blanks
    // collapsed; empty when either tag is missing.
    std::string GetTitle() const;
};

// A title's raw text as a browser shows it: character references decoded
// ("&#8212;" and "&mdash;" alike), runs of blanks made one space, blanks at
// either end dropped.
std::string TitleText(std::string_view raw);

} // namespace folivo
