#include "reading/PageText.h"

#include "io/PageCharset.h"
#include "io/Paths.h"
#include "io/Text.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace folivo::reader {

namespace {

constexpr size_t kSniffBytes = 4096;

bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
}

// The value after "charset" (or "encoding") at pos: optional blanks, '=',
// optional blanks and quote, then the name.
std::string ValueAfter(const std::string& text, size_t pos)
{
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

bool IsKnownEncoding(const std::string& name) { return !name.empty() && QStringDecoder(name.c_str()).isValid(); }

} // namespace

std::string DeclaredCharset(ByteView page)
{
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
        if (at != std::string::npos && (end == std::string::npos || at < end)) {
            std::string name = ValueAfter(head, at + 8);
            if (!name.empty())
                return name;
        }
    }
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
    std::string declared = DeclaredCharset(page);
    if (IsKnownEncoding(declared))
        return declared;
    const std::string_view bytes(reinterpret_cast<const char*>(page.data()), page.size());
    // A byte-level check: decoding a large page just to learn that it is
    // UTF-8 would cost as much as reading it.
    if (folivo::IsValidUtf8(bytes))
        return "utf-8";
    // The compiler's rule for a page that names no charset, so that the
    // contents, the search and the page view read it alike.
    std::string guessed = GuessedCharset(bytes);
    if (IsKnownEncoding(guessed))
        return guessed;
    return fallback;
}

QString DecodePageText(ByteView page, const std::string& charset)
{
    QStringDecoder decoder(charset.c_str(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(reinterpret_cast<const char*>(page.data()), qsizetype(page.size())));
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return text;
}

namespace {

// Elements whose content is never shown as text.
bool IsHiddenElement(QStringView name)
{
    static constexpr std::array<std::u16string_view, 4> kHidden {u"script", u"style", u"noscript", u"template"};
    for (std::u16string_view hidden : kHidden)
        if (name.compare(QStringView(hidden), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Elements that separate words even when no blank stands between them.
bool IsBlockElement(QStringView name)
{
    static constexpr std::array<std::u16string_view, 24> kBlocks {
        u"p",  u"div", u"br",    u"li", u"tr", u"td", u"th", u"h1",  u"h2",         u"h3",      u"h4",      u"h5",
        u"h6", u"hr",  u"table", u"ul", u"ol", u"dt", u"dd", u"pre", u"blockquote", u"section", u"article", u"body"};
    for (std::u16string_view block : kBlocks)
        if (name.compare(QStringView(block), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsHeadingElement(QStringView name)
{
    return name.size() == 2 && (name[0] == u'h' || name[0] == u'H') && name[1] >= u'1' && name[1] <= u'6';
}

// Resolves the character reference starting at html[pos] == '&' into `out`
// and moves pos past it; a '&' that starts none is text.
void CharacterReference(QStringView html, qsizetype& pos, QString& out)
{
    qsizetype semi = -1;
    for (qsizetype k = pos + 1; k < html.size() && k - pos <= 12; ++k)
        if (html[k] == u';') {
            semi = k;
            break;
        }
    if (semi < 0) {
        ++pos;
        out += u'&';
        return;
    }
    const QStringView body = html.mid(pos + 1, semi - pos - 1);
    if (const std::optional<char32_t> c = HtmlReferenceCharacter(body.toString().toStdString())) {
        pos = semi + 1;
        out += QString::fromUcs4(&*c, 1);
        return;
    }
    ++pos;
    out += u'&';
}

bool IsAsciiSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

// Appends text with every run of blanks folded into one space, as
// QString::simplified() folds them, without a second pass over the page.
// The text never outgrows the page it comes from (references and tags are
// longer than what they stand for), so it is written into one buffer.
class FoldedText {
public:
    explicit FoldedText(qsizetype capacity) : text_(capacity + 1, Qt::Uninitialized)
    {
        out_ = begin_ = reinterpret_cast<char16_t*>(text_.data());
        end_ = begin_ + capacity + 1;
    }

    void Append(QStringView piece)
    {
        const char16_t* p = piece.utf16();
        const char16_t* const stop = p + piece.size();
        // Keep to the buffer even if a caller broke the size rule.
        if (stop - p > end_ - out_ - 1) {
            const qsizetype used = out_ - begin_;
            text_.resize(used);
            text_.reserve(used + (stop - p) * 2 + 1);
            text_.resize(text_.capacity());
            begin_ = reinterpret_cast<char16_t*>(text_.data());
            out_ = begin_ + used;
            end_ = begin_ + text_.size();
        }
        for (; p < stop; ++p) {
            const char16_t u = *p;
            if (u < 0x80 ? IsAsciiSpace(u) : QChar(u).isSpace()) {
                space_ = true;
                continue;
            }
            if (space_ && out_ != begin_)
                *out_++ = u' ';
            space_ = false;
            *out_++ = u;
        }
    }
    void Space() { space_ = true; }
    QString Take()
    {
        text_.resize(out_ - begin_);
        text_.squeeze();
        return std::move(text_);
    }

private:
    QString text_;
    char16_t* begin_;
    char16_t* out_;
    char16_t* end_;
    bool space_ = false;
};

QStringView TagName(QStringView html, qsizetype start)
{
    qsizetype end = start;
    while (end < html.size() && (html[end].isLetterOrNumber() || html[end] == u'-'))
        ++end;
    return html.mid(start, end - start);
}

// The value of the attribute `name` of a start tag ("<a href=...", up to its
// '>'), character references resolved; empty when the tag has none.
QString AttributeOf(QStringView tag, QStringView name)
{
    const qsizetype n = tag.size();
    auto isSpace = [&](qsizetype k) { return IsAsciiSpace(tag[k].unicode()); };
    qsizetype k = 1;
    while (k < n && !isSpace(k) && tag[k] != u'/')
        ++k;
    while (k < n) {
        while (k < n && (isSpace(k) || tag[k] == u'/'))
            ++k;
        const qsizetype nameStart = k;
        while (k < n && !isSpace(k) && tag[k] != u'=' && tag[k] != u'/')
            ++k;
        const QStringView attribute = tag.mid(nameStart, k - nameStart);
        if (attribute.isEmpty())
            break;
        while (k < n && isSpace(k))
            ++k;
        QStringView value;
        if (k < n && tag[k] == u'=') {
            ++k;
            while (k < n && isSpace(k))
                ++k;
            if (k < n && (tag[k] == u'"' || tag[k] == u'\'')) {
                const qsizetype close = tag.indexOf(tag[k], k + 1);
                const qsizetype end = close < 0 ? n : close;
                value = tag.mid(k + 1, end - k - 1);
                k = end + 1;
            } else {
                const qsizetype valueStart = k;
                while (k < n && !isSpace(k))
                    ++k;
                value = tag.mid(valueStart, k - valueStart);
            }
        }
        if (attribute.compare(name, Qt::CaseInsensitive) == 0) {
            QString resolved;
            for (qsizetype at = 0; at < value.size();) {
                if (value[at] == u'&')
                    CharacterReference(value, at, resolved);
                else
                    resolved += value[at++];
            }
            return resolved;
        }
    }
    return {};
}

// The id of a start tag, or the name of a link's ("<a name=...>").
QString IdOf(QStringView tag)
{
    QString id = AttributeOf(tag, u"id");
    if (id.isEmpty() && tag.size() > 2 && (tag[1] == u'a' || tag[1] == u'A') && !tag[2].isLetterOrNumber())
        id = AttributeOf(tag, u"name");
    return id;
}

// Elements whose id a heading right after them is reached by.
bool IsPlaceElement(QStringView name)
{
    if (name.isEmpty())
        return false;
    // Most tags are ruled out by their first letter, without a compare.
    switch (name[0].unicode() | 0x20) {
    case u'a': return name.size() == 1 || name.compare(u"article", Qt::CaseInsensitive) == 0;
    case u'd': return name.compare(u"div", Qt::CaseInsensitive) == 0;
    case u's':
        return name.compare(u"section", Qt::CaseInsensitive) == 0 || name.compare(u"span", Qt::CaseInsensitive) == 0;
    default: return false;
    }
}

// A heading as the keyword index names it: without the permalink sign
// documentation generators put at its end.
QString HeadingKeyword(const QString& heading)
{
    QString text = heading.simplified();
    while (!text.isEmpty() && (text.endsWith(u'\u00B6') || text.endsWith(u'\u00A7') || text.endsWith(u'#')))
        text = text.chopped(1).trimmed();
    return text;
}

// The top heading being read for the keyword index, and where a link finds it.
struct OpenPlace {
    int level = 0; // 0: none open
    QString id;
    QString inner; // a link target inside the heading
    QString before; // the id of the element the heading opens
    void Close(const QString& text, std::vector<PageHeading>& places)
    {
        if (level == 0)
            return;
        const QString keyword = HeadingKeyword(text);
        if (!keyword.isEmpty())
            places.push_back({level, keyword, !id.isEmpty() ? id : !inner.isEmpty() ? inner : before});
        *this = {};
    }
};

void AddKeywords(QStringView tag, QStringList& keywords)
{
    if (AttributeOf(tag, u"name").compare(u"keywords", Qt::CaseInsensitive) != 0)
        return;
    const QString content = AttributeOf(tag, u"content");
    for (const QString& piece : content.split(QRegularExpression(QStringLiteral("[,;]")))) {
        const QString keyword = piece.simplified();
        if (!keyword.isEmpty())
            keywords.push_back(keyword);
    }
}

} // namespace

PageText ExtractPageText(const QString& source)
{
    const QStringView html(source);
    FoldedText text(html.size());
    QString title;
    bool inTitle = false;
    QString heading;
    bool inHeading = false;
    QStringList headings;
    OpenPlace place;
    std::vector<PageHeading> places;
    // The start tags of place elements since the last text: a heading after
    // them is reached by the id of the nearest that has one. Read only when
    // a heading comes: most tags of a page are never looked into.
    std::vector<QStringView> placeTags;
    QStringList keywords;
    QString reference;
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        // A run of plain text up to the next tag or character reference, in one piece.
        qsizetype end = i;
        while (end < n && html[end] != u'<' && html[end] != u'&')
            ++end;
        if (end > i) {
            const QStringView run = html.mid(i, end - i);
            text.Append(run);
            if (inTitle)
                title += run;
            if (inHeading)
                heading += run;
            else if (!placeTags.empty() && !run.trimmed().isEmpty())
                placeTags.clear();
            i = end;
            continue;
        }
        if (html[i] == u'&') {
            reference.clear();
            CharacterReference(html, i, reference);
            text.Append(reference);
            if (inTitle)
                title += reference;
            if (inHeading)
                heading += reference;
            else
                placeTags.clear();
            continue;
        }
        if (html.mid(i, 4) == u"<!--") {
            const qsizetype close = html.indexOf(u"-->", i + 4);
            i = close < 0 ? n : close + 3;
            continue;
        }
        const bool closing = i + 1 < n && html[i + 1] == u'/';
        const qsizetype nameStart = i + (closing ? 2 : 1);
        if (nameStart >= n || !(html[nameStart].isLetter() || html[nameStart] == u'!' || html[nameStart] == u'?')) {
            text.Append(u"<"); // a lone '<' is text
            if (inTitle)
                title += u'<';
            if (inHeading)
                heading += u'<';
            ++i;
            continue;
        }
        const QStringView name = TagName(html, nameStart);
        const qsizetype tagEnd = html.indexOf(u'>', i);
        const QStringView tag = html.mid(i, (tagEnd < 0 ? n : tagEnd) - i);
        i = tagEnd < 0 ? n : tagEnd + 1;
        if (!closing && name.size() == 4 && name.compare(u"meta", Qt::CaseInsensitive) == 0)
            AddKeywords(tag, keywords);
        if (name.compare(u"title", Qt::CaseInsensitive) == 0) {
            inTitle = !closing;
            text.Space();
            continue;
        }
        if (!closing && IsHiddenElement(name)) {
            const qsizetype close =
                html.indexOf(QString(QStringLiteral("</") + name.toString()), i, Qt::CaseInsensitive);
            const qsizetype closeEnd = close < 0 ? -1 : html.indexOf(u'>', close);
            i = closeEnd < 0 ? n : closeEnd + 1;
            continue;
        }
        if (IsHeadingElement(name)) {
            // A heading ends at its own end tag or where the next one starts.
            if (inHeading && !heading.simplified().isEmpty())
                headings.push_back(heading.simplified());
            place.Close(heading, places);
            heading.clear();
            inHeading = !closing;
            if (!closing && name[1] <= u'3') {
                place.level = name[1].unicode() - u'0';
                place.id = AttributeOf(tag, u"id");
                for (auto it = placeTags.rbegin();
                     it != placeTags.rend() && place.before.isEmpty() && place.id.isEmpty(); ++it)
                    place.before = IdOf(*it);
            }
            placeTags.clear();
        } else if (inHeading && IsBlockElement(name)) {
            heading += u' ';
        }
        if (!closing && IsPlaceElement(name)) {
            if (place.level > 0 && place.inner.isEmpty()) {
                // A permalink inside the heading names its place too.
                place.inner = IdOf(tag);
                const QString href = place.inner.isEmpty() && name.size() == 1 ? AttributeOf(tag, u"href") : QString();
                if (href.startsWith(u'#'))
                    place.inner = href.mid(1);
            } else if (!inHeading) {
                placeTags.push_back(tag);
            }
        }
        if (IsBlockElement(name))
            text.Space();
    }
    if (inHeading && !heading.simplified().isEmpty())
        headings.push_back(heading.simplified());
    if (inHeading)
        place.Close(heading, places);
    PageText page;
    page.title = title.simplified();
    page.text = text.Take();
    page.headings = std::move(headings);
    page.places = std::move(places);
    page.keywords = std::move(keywords);
    return page;
}

QString PageTitle(ByteView page, const std::string& charset)
{
    return ExtractPageText(DecodePageText(page.first(std::min(page.size(), kTitleScanBytes)), charset)).title;
}

} // namespace folivo::reader
