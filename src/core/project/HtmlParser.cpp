#include "project/HtmlParser.h"

#include "io/Paths.h"
#include "io/Stream.h"
#include "io/Text.h"

namespace folivo {

void THTMLParser::LoadFromFile(const std::string& path)
{
    const Bytes bytes = ReadFileBytes(path);
    // LoadFromText stops at the first zero byte.
    LoadFromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void THTMLParser::LoadFromText(std::string_view text)
{
    Lines = SplitLines(text.substr(0, text.find('\0')));
}

std::string THTMLParser::GetTitle() const
{
    std::string text;
    for (const auto& line : Lines) {
        text += line;
        text += "\r\n";
    }
    const std::string upper = UpperAscii(text);
    const auto open = upper.find("<TITLE>");
    const auto close = upper.find("</TITLE>");
    if (open == std::string::npos || close == std::string::npos)
        return std::string();
    const size_t start = open + 7;
    if (close <= start)
        return std::string();
    return ReplaceAll(std::string_view(text).substr(start, close - start), "&quot;", "\"");
}

} // namespace folivo
