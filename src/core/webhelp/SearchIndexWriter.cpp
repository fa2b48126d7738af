#include "webhelp/SearchIndexWriter.h"

#include "io/PageCharset.h"
#include "io/Text.h"
#include "webhelp/VisibleText.h"
#include "webhelp/WebWords.h"

#include <algorithm>

namespace folivo::webhelp {

namespace {

// The result list shows this much of a page's text.
constexpr size_t kSummaryBytes = 180;

void AppendBase36(std::string& out, uint32_t value)
{
    char digits[8];
    size_t n = 0;
    do {
        const uint32_t d = value % 36;
        digits[n++] = char(d < 10 ? '0' + d : 'a' + d - 10);
        value /= 36;
    } while (value);
    while (n)
        out += digits[--n];
}

std::string Summary(const std::string& text, const std::string& title)
{
    std::string_view rest(text);
    // The text starts with the title the page shows in its head; the list
    // shows the title already.
    if (!title.empty() && rest.starts_with(title))
        rest.remove_prefix(title.size());
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (rest.size() <= kSummaryBytes)
        return std::string(rest);
    std::string cut = CutUtf8(rest, kSummaryBytes);
    const size_t blank = cut.find_last_of(' ');
    if (blank != std::string::npos && blank > kSummaryBytes / 2)
        cut.resize(blank);
    return cut + "\xE2\x80\xA6";
}

} // namespace

PageWords ReadPageWords(std::string_view bytes, bool isHtml)
{
    const std::string utf8 = PageTextAsUtf8(bytes);
    PageWords page;
    if (isHtml) {
        VisibleText visible = ExtractVisibleText(utf8);
        page.Title = std::move(visible.Title);
        page.Summary = Summary(visible.Text, page.Title);
        AppendWords(visible.Text, page.Words);
    } else {
        page.Summary = Summary(CollapseHtmlBlanks(utf8.substr(0, kSummaryBytes * 4)), {});
        AppendWords(utf8, page.Words);
    }
    return page;
}

void SearchIndexWriter::AddPage(std::string href, PageWords page)
{
    const uint32_t number = uint32_t(pages_.size());
    pages_.push_back({std::move(href), std::move(page.Title), std::move(page.Summary), uint32_t(page.Words.size())});
    // Positions per word of this page, in order.
    std::unordered_map<std::string_view, std::vector<uint32_t>> positions;
    for (uint32_t at = 0; at < page.Words.size(); ++at)
        positions[page.Words[at]].push_back(at);
    for (auto& [word, places] : positions) {
        Term& term = terms_[std::string(word)];
        if (term.Any)
            term.Postings += ';';
        AppendBase36(term.Postings, term.Any ? number - term.LastPage : number);
        term.Postings += ':';
        uint32_t last = 0;
        for (size_t k = 0; k < places.size(); ++k) {
            if (k)
                term.Postings += ',';
            AppendBase36(term.Postings, places[k] - last);
            last = places[k];
        }
        term.LastPage = number;
        term.Any = true;
    }
}

std::string SearchIndexWriter::Script() const
{
    std::vector<const std::pair<const std::string, Term>*> sorted;
    sorted.reserve(terms_.size());
    size_t bytes = 64;
    for (const auto& entry : terms_) {
        sorted.push_back(&entry);
        bytes += entry.first.size() + entry.second.Postings.size() + 6;
    }
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string out;
    out.reserve(bytes + pages_.size() * 300);
    out += "window.folivoSearchIndex = {\"version\":1,\"pages\":[\n";
    for (size_t i = 0; i < pages_.size(); ++i) {
        const Page& page = pages_[i];
        out += '[';
        out += JsonString(page.Href);
        out += ',';
        out += JsonString(page.Title);
        out += ',';
        out += std::to_string(page.Words);
        out += ',';
        out += JsonString(page.Summary);
        out += i + 1 < pages_.size() ? "],\n" : "]\n";
    }
    out += "],\"terms\":{\n";
    for (size_t i = 0; i < sorted.size(); ++i) {
        out += JsonString(sorted[i]->first);
        out += ":\"";
        out += sorted[i]->second.Postings; // digits, letters, ':', ',' and ';' only
        out += i + 1 < sorted.size() ? "\",\n" : "\"\n";
    }
    out += "}};\n";
    return out;
}

std::string JsonString(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '<': out += "\\u003c"; break; // no "</script>" inside, wherever it is put
        default:
            if (c < 0x20) {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
            } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                       (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                        static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
                // U+2028 and U+2029 end a line in older script engines.
                out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
                i += 2;
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
    return out;
}

} // namespace folivo::webhelp
