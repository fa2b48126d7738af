/*
 * Turns the project's contents tree into the navigation of the EPUB and records the order in which
 * its items are reached. ResolveEpubContents runs Contents::Nav over the tree, Nav asks Href for
 * the target of an entry that has a path, and Href calls ShownOf for text files and pictures. The
 * fallback link and the titles of shown pages depend on what came before, so entries must be
 * visited in document order. Counters gathered on the way become the notes at the end.
 * ShownFileXhtml later writes the page of one ShownFile.
 */
#include "publish/EpubContents.h"

#include "io/PageCharset.h"
#include "io/Paths.h"
#include "io/Text.h"
#include "project/HtmlLink.h"
#include "project/TocTree.h"
#include "publish/CountedNote.h"
#include "publish/XhtmlWriter.h"

#include <algorithm>
#include <unordered_map>

namespace folivo {

namespace {

constexpr const char* kHrefFolder = "book/"; // the book's files, from the package document
constexpr const char* kShownFolder = "shown/";

bool IsPicture(const std::string& name)
{
    const std::string ext = LowerAscii(ExtractFileExt(name));
    for (const char* e : {".png", ".jpg", ".jpeg", ".gif", ".svg", ".webp"})
        if (ext == e)
            return true;
    return false;
}

bool IsText(const std::string& name)
{
    const std::string ext = LowerAscii(ExtractFileExt(name));
    for (const char* e : {".txt", ".text", ".md", ".rst", ".csv", ".log", ".py", ".ini", ".cfg", ".json", ".xml"})
        if (ext == e)
            return true;
    return false;
}

// The work of one ResolveEpubContents call. It holds references to the caller's arguments and must
// not outlive them, and its result is moved out at the end, so an object serves one run.
class Contents {
public:
    Contents(const LinkResolver& resolver, const std::vector<EpubFile>& files, const std::vector<long>& inEpub,
             const std::string& startHref, const std::unordered_set<std::string>& missingPlaces)
        : resolver_(resolver), files_(files), inEpub_(inEpub), startHref_(startHref), missingPlaces_(missingPlaces)
    {
    }

    std::vector<EpubNavEntry> Nav(const std::vector<EpubTocEntry>& entries, const std::string& parentHref);

    EpubContents Out;
    size_t NotInEpub = 0, PlacesMissing = 0, ShownPages = 0, Nearest = 0;

private:
    std::string Href(const EpubTocEntry& entry, const std::string& parentHref);
    size_t ShownOf(size_t file, const std::string& title);

    const LinkResolver& resolver_;
    const std::vector<EpubFile>& files_;
    const std::vector<long>& inEpub_;
    const std::string& startHref_;
    const std::unordered_set<std::string>& missingPlaces_;
    // From an EpubFile index to the index of its page in Out.Shown.
    std::unordered_map<size_t, size_t> shownByFile_;
    std::string previous_; // the href of the entry before
};

// A file gets one page however many entries lead to it. The first entry to reach it gives the page
// its title; later ones reuse the page and keep their own titles in the navigation only.
size_t Contents::ShownOf(size_t file, const std::string& title)
{
    const auto [at, added] = shownByFile_.emplace(file, Out.Shown.size());
    if (added) {
        const std::string& name = files_[file].Name;
        // The name is kept unencoded, "notes.txt" becoming "shown/notes.txt.xhtml"; Href encodes
        // it when it makes the link.
        Out.Shown.push_back(
            {file, kShownFolder + name + ".xhtml", title.empty() ? ExtractFileName(name) : title, IsPicture(name)});
        ++ShownPages;
    }
    return at->second;
}

// Gives the link of an entry, or an empty string when its file is not in the EPUB. Pages and shown
// files are also added to Out.Order, once per entry and so possibly repeated; an entry sent to the
// nearest page adds nothing.
std::string Contents::Href(const EpubTocEntry& entry, const std::string& parentHref)
{
    const TocTarget target =
        SplitTocPath(entry.Path, [&](std::string_view p) { return resolver_.Find(std::string(p)) >= 0; });
    const long found = resolver_.Find(target.File);
    // The sign of `found` must be tested first, as it then serves as an index. A file the resolver
    // knows can still have been left out, which inEpub_ marks with a negative number.
    if (found < 0 || inEpub_[size_t(found)] < 0) {
        ++NotInEpub;
        return {};
    }
    // Two index spaces meet here: the resolver answers a position in the project's files, and
    // inEpub_ turns it into a position in files_.
    const size_t file = size_t(inEpub_[size_t(found)]);
    if (files_[file].IsPage) {
        Out.Order.push_back(file);
        std::string href = kHrefFolder + PercentEncodedPath(files_[file].Name);
        // missingPlaces_ is keyed by the entry's whole path, not by the fragment alone.
        if (!target.Fragment.empty() && missingPlaces_.count(entry.Path))
            ++PlacesMissing; // the page's top, as the check said
        else if (!target.Fragment.empty())
            href += "#" + PercentEncodedPath(PercentDecoded(target.Fragment));
        return href;
    }
    if (IsText(files_[file].Name) || IsPicture(files_[file].Name)) {
        const size_t shown = ShownOf(file, CollapsedTitle(entry.Title));
        // Shown pages are numbered after the book's files: with 10 files, the second shown page is
        // 11.
        Out.Order.push_back(files_.size() + shown);
        return PercentEncodedPath(Out.Shown[shown].Name);
    }
    ++Nearest;
    // `parentHref` is the link of the closest ancestor that has one. The start page is used only
    // when no link at all has been made yet.
    const std::string& nearest = !parentHref.empty() ? parentHref : !previous_.empty() ? previous_ : startHref_;
    return nearest;
}

std::vector<EpubNavEntry> Contents::Nav(const std::vector<EpubTocEntry>& entries, const std::string& parentHref)
{
    std::vector<EpubNavEntry> out;
    for (const EpubTocEntry& e : entries) {
        EpubNavEntry nav {CollapsedTitle(e.Title), e.Path.empty() ? std::string() : Href(e, parentHref), {}};
        // Set before the children are visited. A heading without a link leaves the earlier value
        // in place.
        if (!nav.Href.empty())
            previous_ = nav.Href;
        // Below a heading without a link the children inherit the link from further up, so the
        // fallback in Href still finds an ancestor.
        nav.Children = Nav(e.Children, nav.Href.empty() ? parentHref : nav.Href);
        // An entry with neither a link nor remaining children goes. The children had to be
        // resolved first, as a heading whose files are all left out goes too.
        if (nav.Href.empty() && nav.Children.empty())
            continue;
        if (nav.Title.empty())
            nav.Title =
                nav.Href.empty() ? "-" : ExtractFileName(PercentDecoded(nav.Href.substr(0, nav.Href.find('#'))));
        out.push_back(std::move(nav));
    }
    return out;
}

} // namespace

EpubContents ResolveEpubContents(const std::vector<EpubTocEntry>& toc, const LinkResolver& resolver,
                                 const std::vector<EpubFile>& files, const std::vector<long>& inEpub,
                                 const std::string& startHref, const std::unordered_set<std::string>& missingPlaces,
                                 std::vector<std::string>& notes)
{
    Contents contents(resolver, files, inEpub, startHref, missingPlaces);
    // Nav returns the tree and fills Out.Order and Out.Shown as it goes.
    contents.Out.Toc = contents.Nav(toc, {});
    const auto say = [&](size_t count, std::string_view one, std::string_view many) {
        if (count)
            notes.push_back(CountedNote(count, one, many));
    };
    say(contents.NotInEpub, "contents entry leads to a file that is not in the EPUB; it is not in its contents",
        "contents entries lead to files that are not in the EPUB; they are not in its contents");
    say(contents.PlacesMissing, "contents entry leads to a place its page does not have; it opens the page",
        "contents entries lead to a place their page does not have; they open the page");
    say(contents.ShownPages, "text file or picture the contents lead to is shown on a page of its own (EPUB/shown/)",
        "text files and pictures the contents lead to are shown each on a page of its own (EPUB/shown/)");
    say(contents.Nearest,
        "contents entry leads to a file an e-reader cannot open (a PDF, a script …); it leads to the nearest page: "
        "the entry's above, or the one before",
        "contents entries lead to files an e-reader cannot open (a PDF, a script …); they lead to the nearest page: "
        "the entry's above, or the one before");
    return std::move(contents.Out);
}

std::string ShownFileXhtml(const ShownFile& shown, const std::string& bookName, std::string_view bytes,
                           const std::string& language)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                      "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"";
    AppendXmlAttribute(out, language);
    out += "\" xml:lang=\"";
    AppendXmlAttribute(out, language);
    out += "\">\n<head><title>";
    AppendXmlText(out, shown.Title);
    out += "</title></head>\n<body>\n<h1>";
    AppendXmlText(out, shown.Title);
    out += "</h1>\n";
    if (shown.Picture) {
        out += "<p><img src=\"";
        // Both names are taken from the folder of the package document: from
        // "shown/pics/a.png.xhtml" to "book/pics/a.png" gives "../../book/pics/a.png".
        AppendXmlAttribute(out, RelativeHref(shown.Name, std::string(kHrefFolder) + bookName));
        out += "\" alt=\"";
        AppendXmlAttribute(out, shown.Title);
        out += "\"/></p>\n";
    } else {
        out += "<pre>";
        // The bytes are converted to UTF-8 before escaping, to agree with the encoding the XML
        // declaration states.
        AppendXmlText(out, PageTextAsUtf8(bytes));
        out += "</pre>\n";
    }
    out += "</body>\n</html>\n";
    return out;
}

std::string CollapsedTitle(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (IsHtmlBlank(c)) {
            // A blank is only remembered, and written when another character follows, so none ends
            // up at the end; while `out` is empty it is forgotten. " a \n b " gives "a b".
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

} // namespace folivo
