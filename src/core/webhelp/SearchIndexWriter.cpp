#include "webhelp/SearchIndexWriter.h"

#include "io/Json.h"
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

void SkipBlanks(std::string_view& rest)
{
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
}

// Whether the words of `heading` begin those of `title`: the page's first
// heading that says its title again ("asyncio — Asynchronous I/O¶" in
// "asyncio — Asynchronous I/O — Python documentation").
bool RepeatsTitle(const std::string& heading, const std::vector<std::string>& titleWords)
{
    const std::vector<std::string> words = WordsOf(heading);
    return !words.empty() && words.size() <= titleWords.size() &&
           std::equal(words.begin(), words.end(), titleWords.begin());
}

// The start of the page's text for the result list, which shows the title
// already: the text starts with the title the page shows in its head, and
// often with a first heading that repeats it.
std::string Summary(const std::string& text, const std::string& title, const VisibleText* visible = nullptr,
                    const std::vector<std::string>& titleWords = {})
{
    std::string_view rest(text);
    if (!title.empty() && rest.starts_with(title))
        rest.remove_prefix(title.size());
    SkipBlanks(rest);
    if (visible && !visible->Headings.empty() && rest.starts_with(visible->Headings.front()) &&
        RepeatsTitle(visible->Headings.front(), titleWords)) {
        rest.remove_prefix(visible->Headings.front().size());
        SkipBlanks(rest);
    }
    if (rest.size() <= kSummaryBytes)
        return std::string(rest);
    std::string cut = CutUtf8(rest, kSummaryBytes);
    const size_t blank = cut.find_last_of(' ');
    if (blank != std::string::npos && blank > kSummaryBytes / 2)
        cut.resize(blank);
    return cut + "\xE2\x80\xA6";
}

// A text as a JSON string, quoted by the library the project's JSON form is
// written with. The text is read as UTF-8 on its way in; a byte that is none
// after all is shown as U+FFFD rather than failing the publish. Most words of
// an index are printable ASCII with nothing to escape: those are put in
// quotes as they are, without a value made for each, which keeps a big
// index quick to write.
void AppendJsonString(std::string& out, std::string_view text)
{
    const bool plain =
        std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
    if (!plain) {
        out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

std::string Joined(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty())
            line += ' ';
        line += word;
    }
    return line;
}

// The title's words, then each heading's on a line of its own; a heading
// that repeats a line before it (the h1 that is the title) is left out.
std::string NamedWords(const PageWords& page)
{
    std::vector<std::string> lines = {Joined(page.TitleWords)};
    for (const std::vector<std::string>& heading : page.HeadingWords) {
        std::string line = Joined(heading);
        if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(std::move(line));
    }
    std::string named = std::move(lines[0]);
    for (size_t k = 1; k < lines.size(); ++k)
        named += '\n' + lines[k];
    return named;
}

} // namespace

PageWords ReadPageWords(std::string_view bytes, bool isHtml)
{
    const std::string utf8 = PageTextAsUtf8(bytes);
    PageWords page;
    if (isHtml) {
        VisibleText visible = ExtractVisibleText(utf8);
        page.Title = std::move(visible.Title);
        AppendWords(visible.Text, page.Words);
        AppendWords(page.Title, page.TitleWords);
        page.Summary = Summary(visible.Text, page.Title, &visible, page.TitleWords);
        for (const std::string& heading : visible.Headings)
            if (std::vector<std::string> words = WordsOf(heading); !words.empty())
                page.HeadingWords.push_back(std::move(words));
    } else {
        page.Summary = Summary(CollapseHtmlBlanks(utf8.substr(0, kSummaryBytes * 4)), {});
        AppendWords(utf8, page.Words);
    }
    return page;
}

void SearchIndexWriter::AddPage(std::string href, PageWords page)
{
    const uint32_t number = uint32_t(pages_.size());
    pages_.push_back({std::move(href), std::move(page.Title), std::move(page.Summary), NamedWords(page),
                      uint32_t(page.Words.size())});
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
    out.reserve(bytes + pages_.size() * 400);
    out += "window.folivoSearchIndex = {\"version\":2,\"pages\":[";
    for (size_t i = 0; i < pages_.size(); ++i) {
        const Page& page = pages_[i];
        out += i ? ",[" : "[";
        AppendJsonString(out, page.Href);
        out += ',';
        AppendJsonString(out, page.Title);
        out += ',';
        out += std::to_string(page.Words);
        out += ',';
        AppendJsonString(out, page.Summary);
        out += ',';
        AppendJsonString(out, page.Named);
        out += ']';
    }
    out += "],\"terms\":{";
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i)
            out += ',';
        AppendJsonString(out, sorted[i]->first);
        // The postings are digits, letters, ':', ',' and ';': nothing to escape.
        out += ":\"";
        out += sorted[i]->second.Postings;
        out += '"';
    }
    out += "}};\n";
    return out;
}

} // namespace folivo::webhelp
