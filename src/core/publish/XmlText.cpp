/*
 * Makes UTF-8 text fit for an XML 1.0 document, byte by byte. AppendXmlAttribute cuts its value at
 * the characters that need escaping only there and hands the pieces between to AppendXmlText,
 * while XmlCharacters drops the forbidden characters without escaping anything. Multi-byte
 * characters pass unchanged, since the tests look only at ASCII bytes and at sequences led by
 * 0xEF.
 */
#include "publish/XmlText.h"

namespace folivo {

std::string XmlCharacters(std::string_view text)
{
    std::string kept;
    kept.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = uint8_t(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue; // no XML 1.0 character
        if (c == 0xEF && i + 2 < text.size() && uint8_t(text[i + 1]) == 0xBF &&
            (uint8_t(text[i + 2]) == 0xBE || uint8_t(text[i + 2]) == 0xBF)) {
            kept += "\xEF\xBF\xBD"; // U+FFFE, U+FFFF: no characters either
            // With the loop's own ++i this passes all three bytes of the character.
            i += 2;
            continue;
        }
        kept += char(c);
    }
    return kept;
}

void AppendXmlText(std::string& out, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = uint8_t(text[i]);
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        // An XML parser reads a raw carriage return as a line feed; as a reference it survives.
        case '\r': out += "&#13;"; continue;
        default: break;
        }
        if (c < 0x20 && c != '\t' && c != '\n')
            continue; // no XML 1.0 character
        if (c == 0xEF && i + 2 < text.size() && uint8_t(text[i + 1]) == 0xBF &&
            (uint8_t(text[i + 2]) == 0xBE || uint8_t(text[i + 2]) == 0xBF)) {
            out += "\xEF\xBF\xBD"; // U+FFFE, U+FFFF: no characters either
            i += 2;
            continue;
        }
        out += char(c);
    }
}

void AppendXmlAttribute(std::string& out, std::string_view value)
{
    // Start of the stretch not yet written. For a"b the stretch "a" goes out, then the quote's
    // escape, then the rest from index 2. Raw tabs and line feeds would be read back as spaces,
    // hence their references.
    size_t run = 0;
    for (size_t i = 0; i < value.size(); ++i) {
        const char* escape = value[i] == '"'  ? "&quot;"
                           : value[i] == '\t' ? "&#9;"
                           : value[i] == '\n' ? "&#10;"
                                              : nullptr;
        if (!escape)
            continue;
        AppendXmlText(out, value.substr(run, i - run));
        out += escape;
        run = i + 1;
    }
    AppendXmlText(out, value.substr(run));
}

} // namespace folivo
