#include "io/PageCharset.h"

#include "io/Paths.h"
#include "io/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <optional>
#include <unicode/ucsdet.h>

namespace folivo {

namespace {

// A page declares its charset near its top; browsers look this far.
constexpr size_t kDeclarationBytes = 1024;
// How much of a page the charset guess reads, how many bytes of it must be
// other than ASCII, and how sure the guess must be (of 100).
constexpr size_t kGuessBytes = 64 * 1024;
constexpr size_t kGuessLeastBytes = 4;
constexpr int32_t kGuessLeastConfidence = 30;

// Expects the byte order mark to be removed already. A single byte left over at the end forms no
// unit and is dropped, since the loop needs two bytes for each round.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) {
        const auto a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
        return bigEndian ? uint32_t(a << 8 | b) : uint32_t(b << 8 | a);
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t code = unit(i);
        // A high surrogate is only half a character. The test on i + 3 makes sure that both bytes
        // of the second half exist before unit(i + 2) reads them.
        if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
            const uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step of two bytes keeps the low half from being decoded again
                // by itself.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            } else {
                // Only the high half is replaced. The unit after it is not skipped, so an ordinary
                // letter there survives and is decoded in the next round.
                code = 0xFFFD;
            }
        } else if (code >= 0xD800 && code < 0xE000) {
            // Reached by a low half with no high half before it, and by a high half at the very
            // end of the text.
            code = 0xFFFD;
        }
        AppendUtf8(out, code);
    }
    return out;
}

// What browsers show for a page labelled ISO-8859-1: windows-1252, whose
// 0x80-0x9F are printable (the five it leaves out stay C1 controls).
constexpr std::array<uint16_t, 32> kWindows1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto b = uint8_t(c);
        // Outside 0x80-0x9F a byte's value is its code point, so the table is needed for those 32
        // values only: 0x80 becomes 0x20AC, while 0xE9 stays 0xE9. The unsigned copy matters
        // because char may be signed.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : b);
    }
    return out;
}

// Bytes in a charset the system's converter knows (GBK, Shift_JIS, KOI8-R
// …) as UTF-8; a byte that is no character there becomes U+FFFD. Nothing
// when the converter does not know the charset.
std::optional<std::string> ConvertToUtf8(std::string_view bytes, const std::string& charset)
{
    const iconv_t cd = ::iconv_open("UTF-8", charset.c_str());
    if (cd == iconv_t(-1))
        return std::nullopt;
    // A first guess at the room needed. The added 16 gives short inputs space for several
    // characters before the buffer has to grow.
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    size_t done = 0;
    while (inLeft > 0) {
        // Computed anew in each round, because a resize below may move the buffer and leave an
        // older pointer dangling.
        char* to = out.data() + done;
        size_t toLeft = out.size() - done;
        const size_t result = ::iconv(cd, &in, &inLeft, &to, &toLeft);
        // Taken from the room left, so it also counts what iconv wrote before it stopped with an
        // error.
        done = out.size() - toLeft;
        if (result != size_t(-1))
            break;
        // iconv has moved in and inLeft past what it converted, so with a larger buffer the next
        // round goes on from there and repeats nothing.
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else if (errno == EILSEQ || errno == EINVAL) {
            // Not a character, or cut off at the end: one byte is lost.
            out.resize(std::max(out.size(), done + 3 + inLeft * 2));
            // The resize above never shrinks the buffer and leaves room for these three bytes, the
            // UTF-8 form of U+FFFD. Stepping over one input byte afterwards is what lets the loop
            // make progress.
            out.replace(done, 3, "\xEF\xBF\xBD");
            done += 3;
            ++in;
            --inLeft;
        } else {
            break;
        }
    }
    ::iconv_close(cd);
    out.resize(done);
    return out;
}

// The converter's name for a label, where browsers read the label as a
// wider charset than its name says (as they do for Shift_JIS and GB2312).
std::string ConverterName(const std::string& label)
{
    // Labels must arrive in lower case. One that matches no group goes to iconv unchanged, which
    // then decides whether it is known.
    if (label == "shift_jis" || label == "shift-jis" || label == "sjis" || label == "x-sjis" || label == "ms_kanji" ||
        label == "windows-31j" || label == "csshiftjis")
        return "CP932";
    if (label == "gb2312" || label == "gbk" || label == "x-gbk" || label == "csgb2312" || label == "chinese")
        return "GBK";
    if (label == "euc-kr" || label == "ks_c_5601-1987" || label == "korean")
        return "CP949";
    if (label == "big5")
        return "BIG5-HKSCS";
    return label;
}

bool IsLatin1Label(const std::string& label)
{
    return label == "iso-8859-1" || label == "iso8859-1" || label == "latin1" || label == "l1" ||
           label == kFallbackCharset || label == "cp1252" || label == "us-ascii" || label == "ascii" ||
           label == "iso_8859-1" || label == "cp819" || label == "ibm819";
}

bool IsAttributeEnd(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '>' || c == '/';
}

// The value after "charset=" (an attribute or inside a content value).
std::string CharsetValue(std::string_view text, size_t at)
{
    // Skips an opening quote or spaces, then takes characters as long as they can belong to a
    // label. In content="text/html; charset=gbk" the closing quote ends the value, which leaves
    // gbk.
    while (at < text.size() && (text[at] == '"' || text[at] == '\'' || text[at] == ' '))
        ++at;
    size_t end = at;
    while (end < text.size() && (std::isalnum(uint8_t(text[end])) || text[end] == '-' || text[end] == '_' ||
                                 text[end] == ':' || text[end] == '.'))
        ++end;
    return std::string(text.substr(at, end - at));
}

} // namespace

// Strict check: overlong forms, surrogates, values above 0x10FFFF and sequences cut off at the end
// all fail. Empty input passes.
bool IsValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const auto b = uint8_t(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        // The smallest code point that needs this many bytes. E0 80 80 decodes to 0, which is
        // below 0x800, and is refused as overlong.
        uint32_t min = 0;
        uint32_t code = 0;
        // C0 and C1 are left out because they could only start overlong forms of ASCII.
        if (b >= 0xC2 && b < 0xE0) {
            length = 2, min = 0x80, code = b & 0x1F;
        } else if (b >= 0xE0 && b < 0xF0) {
            length = 3, min = 0x800, code = b & 0x0F;
        } else if (b >= 0xF0 && b < 0xF5) {
            length = 4, min = 0x10000, code = b & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto c = uint8_t(bytes[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            code = code << 6 | (c & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            return false;
        i += length;
    }
    return true;
}

std::string DeclaredCharset(std::string_view bytes)
{
    // The views taken below point into this copy, so it has to outlive them. A page shorter than
    // the limit is simply taken whole.
    const std::string head = LowerAscii(bytes.substr(0, kDeclarationBytes));
    for (size_t at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 5)) {
        // Keeps a longer tag name such as <metadata from being read as <meta.
        if (at + 5 < head.size() && !IsAttributeEnd(head[at + 5]))
            continue;
        // With no '>' in the searched bytes, find gives npos and min turns that into the end of
        // the text, so a tag cut by the limit is still read as far as it goes.
        const size_t end = std::min(head.find('>', at), head.size());
        const std::string_view tag = std::string_view(head).substr(at, end - at);
        // <meta charset=…> and <meta http-equiv content="…; charset=…"> alike.
        const size_t charset = tag.find("charset");
        if (charset == std::string_view::npos)
            continue;
        size_t value = charset + 7;
        while (value < tag.size() && (tag[value] == ' ' || tag[value] == '\t'))
            ++value;
        // A tag without '=' or with an empty value does not end the search; the next <meta> gets
        // its turn.
        if (value < tag.size() && tag[value] == '=') {
            std::string label = CharsetValue(tag, value + 1);
            if (!label.empty())
                return label;
        }
    }
    return std::string();
}

std::string GuessedCharset(std::string_view bytes)
{
    // The detector looks at the text (tags filtered out) of the page's head
    // and first screens: enough to tell, and a page of any size costs the same.
    const std::string_view sample = bytes.substr(0, kGuessBytes);
    size_t high = 0;
    for (const char c : sample)
        high += uint8_t(c) >= 0x80 || c == 0x1B;
    if (high < kGuessLeastBytes)
        return std::string();
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&status), ucsdet_close);
    if (U_FAILURE(status))
        return std::string();
    ucsdet_enableInputFilter(detector.get(), true);
    ucsdet_setText(detector.get(), sample.data(), int32_t(sample.size()), &status);
    const UCharsetMatch* match = ucsdet_detect(detector.get(), &status);
    if (U_FAILURE(status) || !match)
        return std::string();
    const char* name = ucsdet_getName(match, &status);
    const int32_t confidence = ucsdet_getConfidence(match, &status);
    if (U_FAILURE(status) || !name || confidence < kGuessLeastConfidence)
        return std::string();
    // Single-byte guesses are left out: from bytes alone they are often
    // wrong, and the fallback reads Western text as browsers do.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kMultiByte {{
        {"Shift_JIS", "shift_jis"},
        {"EUC-JP", "euc-jp"},
        {"GB18030", "gb18030"},
        {"Big5", "big5"},
        {"EUC-KR", "euc-kr"},
        {"ISO-2022-JP", "iso-2022-jp"},
        {"ISO-2022-KR", "iso-2022-kr"},
        {"ISO-2022-CN", "iso-2022-cn"},
    }};
    for (const auto& [detected, label] : kMultiByte)
        if (detected == name)
            return std::string(label);
    return std::string();
}

std::string PageTextAsUtf8(std::string_view bytes)
{
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(bytes.substr(3));
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        return Utf16ToUtf8(bytes.substr(2), false);
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF")
        return Utf16ToUtf8(bytes.substr(2), true);
    const std::string charset = DeclaredCharset(bytes);
    if (charset.empty()) {
        if (IsValidUtf8(bytes))
            return std::string(bytes);
        const std::string guessed = GuessedCharset(bytes);
        if (!guessed.empty())
            if (std::optional<std::string> text = ConvertToUtf8(bytes, ConverterName(guessed)))
                return std::move(*text);
        return Windows1252ToUtf8(bytes);
    }
    if (IsLatin1Label(charset))
        return Windows1252ToUtf8(bytes);
    if (charset == "utf-8" || charset == "utf8" || charset == "unicode-1-1-utf-8")
        return std::string(bytes);
    // A page saved as UTF-8 that still says UTF-16 (the bytes have no BOM)
    // is what browsers take it for: UTF-8.
    if (charset.starts_with("utf-16") || charset.starts_with("utf16"))
        return std::string(bytes);
    if (std::optional<std::string> text = ConvertToUtf8(bytes, ConverterName(charset)))
        return std::move(*text);
    return std::string(bytes);
}

} // namespace folivo
