/*
 * Turns the raw bytes of a page into searchable text and a title. PageCharset picks the encoding,
 * DecodePageText applies it, and ExtractPageText walks the decoded HTML once, dropping tags and
 * resolving character references. The steps must run in that order, since the last one works on
 * characters rather than bytes. None of them reports an error: damaged or odd input falls back to
 * a default or is taken as plain text.
 */
#include "book/PageText.h"

#include "io/Paths.h"

#include <QStringDecoder>

#include <array>
#include <string_view>
#include <utility>

namespace folivo::reader {

namespace {

// A declaration that starts beyond this many bytes is not seen.
constexpr size_t kSniffBytes = 4096;

// Capitals are missing because the text searched has been lowered first. A quote, blank, ';' or
// '>' ends the name.
bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
}

// The value after "charset" (or "encoding") at pos: optional blanks, '=',
// optional blanks and quote, then the name.
std::string ValueAfter(const std::string& text, size_t pos)
{
    // From `charset = "utf-8">` this yields "utf-8". With no '=' after the word, as in running
    // prose, the answer is empty.
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r'))
        ++pos;
    if (pos >= text.size() || text[pos] != '=')
        return {};
    ++pos;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '"' || text[pos] == '\''))
        ++pos;
    size_t end = pos;
    while (end < text.size() && IsNameChar(text[end]))
        ++end;
    return text.substr(pos, end - pos);
}

bool IsKnownEncoding(const std::string& name)
{
    // The decoder is the judge of which names count, so a name accepted here can also be used by
    // DecodePageText.
    return !name.empty() && QStringDecoder(name.c_str()).isValid();
}

bool IsValidUtf8(ByteView bytes)
{
    // Stateless makes a sequence cut off at the very end an error, instead of keeping it for a
    // next call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

} // namespace

std::string DeclaredCharset(ByteView page)
{
    // A byte order mark outranks whatever the page says about itself. It also has to be tested
    // first because UTF-16 text would not match the ASCII searches below.
    if (page.size() >= 3 && page[0] == 0xEF && page[1] == 0xBB && page[2] == 0xBF)
        return "utf-8";
    if (page.size() >= 2 && page[0] == 0xFF && page[1] == 0xFE)
        return "utf-16le";
    if (page.size() >= 2 && page[0] == 0xFE && page[1] == 0xFF)
        return "utf-16be";

    const size_t n = std::min(page.size(), kSniffBytes);
    const std::string head = LowerAscii(std::string_view(reinterpret_cast<const char*>(page.data()), n));
    if (head.starts_with("<?xml")) {
        const size_t end = head.find("?>");
        const size_t at = head.find("encoding");
        // "encoding" counts only inside the XML declaration, before its "?>"; later it is just a
        // word of the page. The 8 below is the length of "encoding".
        if (at != std::string::npos && (end == std::string::npos || at < end)) {
            std::string name = ValueAfter(head, at + 8);
            if (!name.empty())
                return name;
        }
    }
    // The first meta tag with a usable value wins. This covers both `<meta charset="utf-8">` and
    // `content="text/html; charset=utf-8"`, since only "charset" and its value matter. An XML page
    // that names no encoding gets here too.
    for (size_t meta = head.find("<meta"); meta != std::string::npos; meta = head.find("<meta", meta + 5)) {
        const size_t end = head.find('>', meta);
        const std::string tag = head.substr(meta, end == std::string::npos ? std::string::npos : end - meta);
        const size_t at = tag.find("charset");
        if (at == std::string::npos)
            continue;
        std::string name = ValueAfter(tag, at + 7);
        if (!name.empty())
            return name;
    }
    return {};
}

std::string PageCharset(ByteView page, const std::string& fallback)
{
    // An unknown or missing name is not an error: the bytes are then tested as UTF-8, which pure
    // ASCII passes as well. Only a page that fails this gets the fallback, whose name is not
    // checked here.
    std::string declared = DeclaredCharset(page);
    if (IsKnownEncoding(declared))
        return declared;
    if (IsValidUtf8(page))
        return "utf-8";
    return fallback;
}

QString DecodePageText(ByteView page, const std::string& charset)
{
    QStringDecoder decoder(charset.c_str(), QStringDecoder::Flag::Stateless);
    // The fallback name may be unknown to Qt; UTF-8 then stands in, with bad bytes turned into
    // replacement characters.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(reinterpret_cast<const char*>(page.data()), qsizetype(page.size())));
    // A mark left in the text would become its first character and stick to the first word.
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return text;
}

namespace {

// Names are case-sensitive ("auml" and "Auml" differ) and each stands for one UTF-16 unit. Keep
// the array size equal to the number of entries: a spare one would have an empty name and match
// "&;".
constexpr std::array<std::pair<std::string_view, char16_t>, 38> kEntities {{
    {"amp", u'&'},      {"lt", u'<'},       {"gt", u'>'},       {"quot", u'"'},     {"apos", u'\''},
    {"nbsp", u'\u00A0'}, {"copy", u'\u00A9'}, {"reg", u'\u00AE'}, {"trade", u'\u2122'}, {"mdash", u'\u2014'},
    {"ndash", u'\u2013'}, {"hellip", u'\u2026'}, {"laquo", u'\u00AB'}, {"raquo", u'\u00BB'}, {"lsquo", u'\u2018'},
    {"rsquo", u'\u2019'}, {"ldquo", u'\u201C'}, {"rdquo", u'\u201D'}, {"bull", u'\u2022'}, {"middot", u'\u00B7'},
    {"euro", u'\u20AC'}, {"pound", u'\u00A3'}, {"yen", u'\u00A5'}, {"cent", u'\u00A2'}, {"sect", u'\u00A7'},
    {"deg", u'\u00B0'},  {"plusmn", u'\u00B1'}, {"times", u'\u00D7'}, {"divide", u'\u00F7'}, {"para", u'\u00B6'},
    {"auml", u'\u00E4'}, {"ouml", u'\u00F6'}, {"uuml", u'\u00FC'}, {"Auml", u'\u00C4'}, {"Ouml", u'\u00D6'},
    {"Uuml", u'\u00DC'}, {"szlig", u'\u00DF'}, {"eacute", u'\u00E9'},
}};

// Elements whose content is never shown as text.
bool IsHiddenElement(QStringView name)
{
    static constexpr std::array<std::u16string_view, 4> kHidden {u"script", u"style", u"noscript", u"template"};
    for (std::u16string_view hidden : kHidden)
        if (name == QStringView(hidden))
            return true;
    return false;
}

// Elements that separate words even when no blank stands between them.
bool IsBlockElement(QStringView name)
{
    static constexpr std::array<std::u16string_view, 24> kBlocks {
        u"p",  u"div", u"br", u"li", u"tr", u"td", u"th", u"h1", u"h2", u"h3", u"h4", u"h5",
        u"h6", u"hr", u"table", u"ul", u"ol", u"dt", u"dd", u"pre", u"blockquote", u"section", u"article", u"body"};
    for (std::u16string_view block : kBlocks)
        if (name == QStringView(block))
            return true;
    return false;
}

// Resolves the character reference starting at html[pos] == '&'; answers the
// text and moves pos past it, or answers "&" when it is none.
QString CharacterReference(const QString& html, qsizetype& pos)
{
    const qsizetype semi = html.indexOf(u';', pos + 1);
    // Limits the body to 11 characters, so an '&' in running text does not pair up with a
    // semicolon far away.
    if (semi < 0 || semi - pos > 12) {
        ++pos;
        return QStringLiteral("&");
    }
    const QString body = html.mid(pos + 1, semi - pos - 1);
    if (body.startsWith(u'#')) {
        bool ok = false;
        const uint code = body.startsWith(u"#x", Qt::CaseInsensitive) ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok, 10);
        // Zero, surrogates and values above the Unicode range are refused, as is a number that
        // fails to parse. "&#x41;" has the body "#x41", read as hexadecimal 41, and gives "A".
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            pos = semi + 1;
            const char32_t c = char32_t(code);
            return QString::fromUcs4(&c, 1);
        }
    } else {
        const std::string name = body.toStdString();
        for (const auto& [entity, ch] : kEntities)
            if (name == entity) {
                pos = semi + 1;
                return QString(QChar(ch));
            }
    }
    // Only the '&' is used up; what follows is read as ordinary text, so "&foo;" comes out
    // unchanged.
    ++pos;
    return QStringLiteral("&");
}

QString TagName(const QString& html, qsizetype start)
{
    qsizetype end = start;
    // For "<!DOCTYPE" or "<?xml" the start is '!' or '?', so the name is empty and the caller
    // skips the tag without adding anything.
    while (end < html.size() && (html[end].isLetterOrNumber() || html[end] == u'-'))
        ++end;
    return html.mid(start, end - start).toLower();
}

} // namespace

// Every path moves i forward, so the loop ends on broken markup too. Inline tags vanish without a
// blank and block tags leave one: "a<b>b</b>" gives "ab", while "<p>One</p><p>Two</p>" gives "One
// Two".
PageText ExtractPageText(const QString& html)
{
    PageText page;
    QString text;
    QString title;
    bool inTitle = false;
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        const QChar c = html[i];
        if (c == u'<') {
            if (html.mid(i, 4) == u"<!--") {
                const qsizetype end = html.indexOf(u"-->", i + 4);
                // A comment that is never closed swallows the rest of the page.
                i = end < 0 ? n : end + 3;
                continue;
            }
            const bool closing = i + 1 < n && html[i + 1] == u'/';
            const qsizetype nameStart = i + (closing ? 2 : 1);
            if (nameStart >= n || !(html[nameStart].isLetter() || html[nameStart] == u'!' || html[nameStart] == u'?')) {
                text += c; // a lone '<' is text
                ++i;
                continue;
            }
            const QString name = TagName(html, nameStart);
            const qsizetype tagEnd = html.indexOf(u'>', i);
            i = tagEnd < 0 ? n : tagEnd + 1;
            if (name == u"title") {
                // Title text goes into the title and also into the page text, so a search finds
                // its words; the blank keeps them apart from their neighbours.
                inTitle = !closing;
                text += u' ';
                continue;
            }
            if (!closing && IsHiddenElement(name)) {
                // A script may hold '<' and '&' that are no markup, so its content is jumped over
                // rather than parsed. Without an end tag the rest of the page is dropped.
                const qsizetype close = html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
                const qsizetype closeEnd = close < 0 ? -1 : html.indexOf(u'>', close);
                i = closeEnd < 0 ? n : closeEnd + 1;
                continue;
            }
            if (IsBlockElement(name))
                text += u' ';
            continue;
        }
        QString piece;
        // CharacterReference moves i itself. Its result goes straight to the output and is not
        // scanned again, so "&lt;p&gt;" shows as "<p>" and does not act as a tag.
        if (c == u'&')
            piece = CharacterReference(html, i);
        else {
            piece = c;
            ++i;
        }
        if (inTitle)
            title += piece;
        text += piece;
    }
    // simplified() folds every kind of blank, the no-break space included.
    page.title = title.simplified();
    page.text = text.simplified();
    return page;
}

} // namespace folivo::reader
