#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// Finds a page's title by plain text search; it does not parse HTML.
class THTMLParser {
public:
    // The document, one item per line.
    std::vector<std::string> Lines;

    // Loads a file's bytes as text up to the first zero byte, split at
    // CR LF, LF or CR. Raises IoError when the file cannot be read.
    void LoadFromFile(const std::string& path);
    void LoadFromText(std::string_view text);

    // The text between the first "<TITLE>" and the first "</TITLE>" (tags in
    // any letter case, exactly in that form), with "&quot;" turned into '"';
    // empty when either tag is missing or they are in the wrong order.
    std::string GetTitle() const;
};

} // namespace folivo
