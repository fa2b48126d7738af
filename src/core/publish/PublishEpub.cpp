/*
 * Builds an EPUB from a book: the book is checked first, and errors end the run unless it is
 * forced; then the chosen files are converted and zipped, with the package documents after them.
 * PublishEpub drives one Publisher in a fixed order: its constructor chooses the files and notes
 * the places the check found missing, Prepare settles the start page and the language, and Write
 * fills the archive. Worker threads convert files in batches, while the calling thread alone
 * writes the archive, the totals and the notes. The output is committed only when Write has run to
 * its end.
 */
#include "publish/PublishEpub.h"

#include "check/LinkResolver.h"
#include "io/AtomicFile.h"
#include "io/Error.h"
#include "io/Guid.h"
#include "io/PageCharset.h"
#include "io/Paths.h"
#include "io/Text.h"
#include "project/HtmlLink.h"
#include "project/Records.h"
#include "project/TocTree.h"
#include "publish/CountedNote.h"
#include "publish/CssReferences.h"
#include "publish/EpubContents.h"
#include "publish/EpubFiles.h"
#include "publish/EpubPackage.h"
#include "publish/SvgFile.h"
#include "publish/XhtmlWriter.h"
#include "publish/ZipWriter.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace folivo {

namespace {

// Entries of the archive are named with this folder and the manifest's hrefs with the next one, so
// the two have to change together.
constexpr const char* kBookFolder = "EPUB/book/";
constexpr const char* kHrefFolder = "book/"; // the same, from the package document
constexpr int kLevel = 6;
// Files worked on at once between two writes of the archive.
constexpr size_t kBatch = 64;
// What is read of the start page for the book's language and title.
constexpr size_t kHeadBytes = 256 * 1024;

// What one file became, made on a worker thread.
struct Worked {
    Bytes Data; // deflated, or stored when `Stored`
    bool Stored = false;
    // CRC-32 and length of the bytes before deflating. The ZIP entry needs them, and they cannot
    // be had from packed data without unpacking it.
    uint32_t Crc = 0;
    uint64_t Size = 0;
    XhtmlPage Page; // Text emptied once encoded
    // References left out because their target is not in the EPUB, and links left out because it
    // is no page.
    size_t NotInBook = 0, NotPages = 0;
    size_t StopOffsets = 0; // of an SVG picture
    // An exception that left a thread's function would end the program, so Work keeps its text
    // here. Any text means the file failed, and Write throws it again on the calling thread.
    std::string Error;
};

// The answer is a view into `text` and must not outlive it. The case of the letters is kept, as
// addresses need.
std::string_view TrimmedBlanks(std::string_view text)
{
    while (!text.empty() && IsHtmlBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsHtmlBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// These formats are compressed already, so deflating them again would cost time for little or no
// gain. The extension is lowered first, so the table has to be in lower case: "PHOTO.JPG" counts
// as packed.
bool IsPacked(const std::string& name)
{
    static const char* kPacked[] = {".png", ".jpg", ".jpeg", ".gif",  ".webp", ".woff", ".woff2", ".mp3",
                                    ".mp4", ".m4a", ".ogg",  ".webm", ".zip",  ".gz",   ".pdf"};
    const std::string ext = LowerAscii(ExtractFileExt(name));
    return std::any_of(std::begin(kPacked), std::end(kPacked), [&](const char* e) { return ext == e; });
}

// A place on a page of the book, as the check groups its findings.
std::string PlaceKey(const Resolution& r) { return std::to_string(r.File) + '#' + PercentDecoded(r.Fragment); }

// Serves one build. It keeps references to the inputs, the book and the outcome, so all three have
// to outlive it.
class Publisher {
public:
    // The outcome's report must be filled before this runs, because its findings are read here.
    // `resolver_` is built from `book_`, which works because `book_` is declared before it.
    Publisher(const EpubInputs& in, const std::string& output, EpubOutcome& outcome)
        : in_(in), book_(*in.Book), resolver_(book_), outcome_(outcome)
    {
        files_ = ChooseEpubFiles(book_, output, inEpub_, outcome_.Notes);
        // The check groups the references that miss one place of one page
        // as one finding; its first reference names that place for all.
        for (const Finding& f : outcome_.Report.Findings) {
            // A finding without a page belongs to the contents. Its reference is kept as text and
            // handed to ResolveEpubContents later.
            if (f.Kind == FindingKind::MissingFragment && f.Page.empty())
                missingPlaces_.insert(f.Reference);
            if (f.Kind != FindingKind::MissingFragment || f.Page.empty())
                continue;
            const long from = resolver_.Find(f.Page);
            if (from < 0)
                continue;
            // The finding holds the reference as written, so it is resolved once more to learn
            // which page and place it means. Without the page's <base> it could resolve to another
            // file, and the wrong place would be marked.
            const Resolution r = resolver_.Resolve(size_t(from), BaseOf(size_t(from)), f.Reference);
            // The key holds the target file and the decoded fragment, so links that write one
            // place differently, "#a%20b" and "#a b", meet in the same entry.
            if (r.Result == Resolution::Outcome::Found && r.HasFragment)
                badFragments_.insert(PlaceKey(r));
        }
    }

    // Must run before Write: the workers read `language_` without a lock.
    void Prepare();
    // The <base href> of a file of the book (read once), which the check's
    // resolving of its references took into account.
    const std::string& BaseOf(size_t file);
    bool HasPages() const
    {
        return std::any_of(files_.begin(), files_.end(), [](const EpubFile& f) { return f.IsPage; });
    }
    // False when `progress` asked to stop; the archive is then unfinished and has to be thrown
    // away. Throws when a file could not be worked.
    bool Write(Stream& out, unsigned threads, const EpubProgress& progress);

private:
    // This and Rewrite run on several threads at once. They change no member, and each call writes
    // to the Worked of its own file.
    void Work(size_t index, Worked& w) const;
    std::optional<std::string> Rewrite(size_t from, const PageReference& ref, Worked& w) const;
    void SayHtml5(const XhtmlPage& counts);
    // Fills `contents_` as well, which Write needs afterwards.
    EpubPackage Package(const std::vector<XhtmlPage>& pages);

    const EpubInputs& in_;
    const CheckInputs& book_;
    LinkResolver resolver_;
    EpubOutcome& outcome_;
    std::vector<EpubFile> files_;
    // From an index into the book's Files to one into `files_`, negative for a file left out. The
    // two kinds of index are easily mixed up: EpubFile::Source and Resolution::File count in the
    // book, while `pages` and the first package items count as `files_` does.
    std::vector<long> inEpub_;
    long start_ = -1; // the start page's EpubFile
    // "und" is the language tag for undetermined; it stays when the start page names no language.
    std::string language_ = "und";
    std::string startTitle_;
    // Filled by BaseOf without a lock, so it is for the time before the threads start. Rewrite
    // takes the base from the reference it is given instead.
    std::unordered_map<size_t, std::string> bases_;
    std::unordered_set<std::string> missingPlaces_; // contents entries whose place the check found missing
    EpubContents contents_;
    std::unordered_set<std::string> badFragments_; // PlaceKey of the places the check found missing
};

const std::string& Publisher::BaseOf(size_t file)
{
    // The empty entry goes in before the file is read, so a page that has no <base> or cannot be
    // read is not tried again. An unordered_map keeps its elements in place as it grows, so
    // references handed out earlier stay valid.
    const auto [at, added] = bases_.emplace(file, std::string());
    if (!added)
        return at->second;
    try {
        const Bytes bytes = ReadFileBytes(book_.Files[file].DiskPath);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const std::string_view tag = "<base";
        const auto sameLetter = [](char a, char b) { return std::tolower(uint8_t(a)) == b; };
        // A plain search comes first, so that only files holding "<base" are converted and parsed.
        // Just the text's letter is lowered, so `tag` must stay in lower case.
        if (std::search(text.begin(), text.end(), tag.begin(), tag.end(), sameLetter) != text.end())
            at->second = PageBaseHref(PageTextAsUtf8(text));
    } catch (const std::exception&) {
        // Unreadable now: the EPUB leaves it out and says so.
    }
    return at->second;
}

// The start page names the book's language and, when the author gave the
// window none, its title.
void Publisher::Prepare()
{
    const long found = book_.StartPage.empty() ? -1 : resolver_.Find(book_.StartPage);
    // The named start page counts only if the book has it, the EPUB took it and it is a page.
    // Failing that, the loop below takes the first page among the chosen files.
    if (found >= 0 && inEpub_[size_t(found)] >= 0 && files_[size_t(inEpub_[size_t(found)])].IsPage)
        start_ = inEpub_[size_t(found)];
    if (start_ < 0) {
        for (size_t i = 0; i < files_.size() && start_ < 0; ++i)
            if (files_[i].IsPage)
                start_ = long(i);
    }
    if (start_ < 0)
        return;
    // Both stand at the page's top: its first bytes are enough, however
    // long the page is.
    const Bytes bytes = ReadFileBytes(book_.Files[files_[size_t(start_)].Source].DiskPath);
    const size_t head = std::min<size_t>(bytes.size(), kHeadBytes);
    // Run for the language and the title alone: no references are rewritten and the text is thrown
    // away. Work converts the whole page again, once the language is known.
    const XhtmlPage page =
        PageToXhtml(PageTextAsUtf8({reinterpret_cast<const char*>(bytes.data()), head}), {}, nullptr);
    if (!page.Language.empty())
        language_ = page.Language;
    else
        outcome_.Notes.push_back("The start page \"" + files_[size_t(start_)].Name +
                                 "\" names no language (<html lang>); the EPUB's language is \"und\" (unknown)");
    startTitle_ = CollapsedTitle(page.Title);
}

// Gives the reference as the EPUB should hold it, or nullopt when it has to go, with the reason
// counted in `w`. `from` is an index into `files_`, while the resolver counts in the book, hence
// Source.
std::optional<std::string> Publisher::Rewrite(size_t from, const PageReference& ref, Worked& w) const
{
    const std::string value(ref.Value);
    const Resolution r = resolver_.Resolve(files_[from].Source, std::string(ref.Base), value);
    using O = Resolution::Outcome;
    if (r.Result == O::Ignored)
        return value;
    if (r.Result == O::External)
        return UriSafe(TrimmedBlanks(ref.Value));
    const std::string_view trimmed = TrimmedBlanks(ref.Value);
    if (r.Result == O::Found && r.File == files_[from].Source && trimmed.starts_with('#'))
        return std::string(trimmed); // a place on the page itself
    if (r.Result != O::Found || inEpub_[r.File] < 0) {
        ++w.NotInBook;
        return std::nullopt;
    }
    const EpubFile& target = files_[size_t(inEpub_[r.File])];
    if (ref.IsLink && !target.IsPage) {
        // An EPUB's links lead to its pages only; a reader would not open
        // a picture or a text file from one.
        ++w.NotPages;
        return std::nullopt;
    }
    // A page that names itself gets its bare file name, percent-encoded: "a b.html" becomes
    // "a%20b.html". Other targets are written relative to the folder of the page that refers to
    // them.
    std::string href = target.Source == files_[from].Source ? PercentEncodedPath(ExtractFileName(files_[from].Name))
                                                            : RelativeHref(files_[from].Name, target.Name);
    // A place the check found missing on its page is left out: the link
    // leads to the page.
    if (r.HasFragment && !badFragments_.count(PlaceKey(r)))
        href += "#" + PercentEncodedPath(r.Fragment);
    return href;
}

// Converts one file by its kind, then measures it, then packs it. The size and the CRC have to be
// taken after the conversion and before `bytes` is moved away. A file of no special kind goes in
// byte for byte.
void Publisher::Work(size_t index, Worked& w) const
{
    try {
        const EpubFile& f = files_[index];
        Bytes bytes = ReadFileBytes(book_.Files[f.Source].DiskPath);
        if (f.IsPage) {
            XhtmlOptions options;
            options.Language = language_;
            options.FallbackTitle = ExtractFileName(f.Name);
            w.Page = PageToXhtml(PageTextAsUtf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()}), options,
                                 [&](const PageReference& ref) { return Rewrite(index, ref, w); });
            bytes.assign(w.Page.Text.begin(), w.Page.Text.end());
            // Swapping gives the memory back, which clear() need not do. The page's record is kept
            // until the package is written, so every page's text would otherwise stay in memory.
            std::string().swap(w.Page.Text);
        } else if (LowerAscii(ExtractFileExt(f.Name)) == ".css") {
            // A style sheet's addresses start from its own folder.
            const std::string_view css(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            const std::string now = CssWithAddresses(css, [&](std::string_view value) {
                return Rewrite(index, {"link", {}, value, false}, w);
            });
            // A style sheet with nothing to rewrite keeps its own bytes.
            if (now != css)
                bytes.assign(now.begin(), now.end());
        } else if (LowerAscii(ExtractFileExt(f.Name)) == ".svg") {
            const std::string svg = SvgWithStopOffsets(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), w.StopOffsets);
            // Without a missing offset the picture's own bytes stay.
            if (w.StopOffsets)
                bytes.assign(svg.begin(), svg.end());
        }
        w.Size = bytes.size();
        w.Crc = ZipWriter::Crc32(ByteView(bytes));
        if (!IsPacked(f.Name)) {
            Bytes deflated = ZipWriter::Deflate(ByteView(bytes), kLevel);
            // Small or dense data can grow when deflated. Unless it gets shorter, the plain bytes
            // are stored; returning here leaves `Stored` false.
            if (deflated.size() < bytes.size()) {
                w.Data = std::move(deflated);
                return;
            }
        }
        w.Data = std::move(bytes);
        w.Stored = true;
    } catch (const std::exception& e) {
        w.Error = e.what();
    }
}

bool Publisher::Write(Stream& out, unsigned threads, const EpubProgress& progress)
{
    ZipWriter zip(out);
    const std::string mimetype = "application/epub+zip";
    // EPUB wants this entry first and uncompressed, so that a reader can tell the format from the
    // archive's first bytes. Nothing may be added before it.
    zip.AddStored("mimetype", ByteView(reinterpret_cast<const uint8_t*>(mimetype.data()), mimetype.size()));
    const std::string container = ContainerXml();
    zip.AddDeflated("META-INF/container.xml",
                    ByteView(reinterpret_cast<const uint8_t*>(container.data()), container.size()), kLevel);

    // One record for each chosen file, at the same index as in `files_`; Package relies on that.
    std::vector<XhtmlPage> pages(files_.size());
    size_t notInBook = 0, notPages = 0, dropped = 0, droppedPages = 0;
    XhtmlPage html5; // what HTML5 dropped, counted over the pages
    // Bounds how many converted files are in memory at once: 150 files go in rounds of 64, 64 and
    // 22. Each round is written in the order of `files_`, whichever thread finished first.
    for (size_t first = 0; first < files_.size(); first += kBatch) {
        const size_t count = std::min(kBatch, files_.size() - first);
        std::vector<Worked> batch(count);
        std::atomic<size_t> next {0};
        const auto worker = [&] {
            // fetch_add hands out each index once, so no two threads touch the same Worked. A
            // thread ends when it draws an index past the round.
            for (size_t i; (i = next.fetch_add(1)) < count;)
                Work(first + i, batch[i]);
        };
        std::vector<std::jthread> pool;
        // The calling thread works too, so the pool gets one fewer: 8 threads for 3 files start 2
        // more. With one thread the pool stays empty.
        for (unsigned t = 1; t < std::min<size_t>(threads, count); ++t)
            pool.emplace_back(worker);
        worker();
        // Destroying the jthreads joins them. The results may be read only after this.
        pool.clear();
        for (size_t i = 0; i < count; ++i) {
            Worked& w = batch[i];
            const EpubFile& f = files_[first + i];
            if (!w.Error.empty())
                throw Error(w.Error);
            const std::string name = kBookFolder + f.Name;
            if (w.Stored)
                zip.AddStored(name, ByteView(w.Data));
            else
                zip.AddCompressed(name, ByteView(w.Data), w.Crc, w.Size);
            notInBook += w.NotInBook;
            notPages += w.NotPages;
            dropped += w.Page.Dropped;
            droppedPages += w.Page.Dropped ? 1 : 0;
            // A further counter has to be added to this list and to SayHtml5, or it never reaches
            // the notes.
            for (auto count : {&XhtmlPage::Styled, &XhtmlPage::Unstyled, &XhtmlPage::Unknown, &XhtmlPage::NamesAsIds,
                               &XhtmlPage::OldElements, &XhtmlPage::StopOffsets})
                html5.*count += w.Page.*count;
            // Stop offsets of SVG files are counted apart from those within pages; both go into
            // one total.
            html5.StopOffsets += w.StopOffsets;
            // Moved only now, since the counts above are read from it.
            pages[first + i] = std::move(w.Page);
            if (progress && !progress(first + i + 1, files_.size()))
                return false;
        }
    }
    if (notInBook)
        outcome_.Notes.push_back(CountedNote(
            notInBook, "reference to a file that is not in the EPUB was left out (a link became plain text)",
            "references to files that are not in the EPUB were left out (links became plain text)"));
    if (notPages)
        outcome_.Notes.push_back(CountedNote(
            notPages, "link to a file that is not a page became plain text: an EPUB links only to its pages",
            "links to files that are not pages became plain text: an EPUB links only to its pages"));
    if (dropped)
        outcome_.Notes.push_back(CountedNote(dropped, "attribute or element of ", "attributes and elements of ") +
                                 CountedNote(droppedPages, "page", "pages") + (dropped == 1 ? " was" : " were") +
                                 " left out: names XML cannot hold, a second element of one id, <noscript>");

    SayHtml5(html5);

    // Must come before the loop below, because it fills `contents_`.
    const EpubPackage package = Package(pages);
    const auto add = [&](const std::string& name, const std::string& text) {
        zip.AddDeflated(name, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()), kLevel);
    };
    for (const ShownFile& shown : contents_.Shown) {
        const EpubFile& f = files_[shown.File];
        // A picture's page is made without its bytes, so only other files are read again.
        const Bytes bytes = shown.Picture ? Bytes() : ReadFileBytes(book_.Files[f.Source].DiskPath);
        add("EPUB/" + shown.Name,
            ShownFileXhtml(shown, f.Name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, language_));
    }
    add(kEpubPackagePath, PackageDocument(package));
    add(std::string("EPUB/") + kEpubNavName, NavDocument(package));
    add(std::string("EPUB/") + kEpubNcxName, NcxDocument(package));
    // The archive's directory stands at its end, so nothing can be added after this.
    zip.Finish();
    // Counts the book's files, not the package documents or the pages made for the contents.
    outcome_.Files = files_.size();
    return true;
}

// EPUB wants HTML5; what older pages hold otherwise is written as HTML5
// has it, and said.
void Publisher::SayHtml5(const XhtmlPage& counts)
{
    // A count of zero adds no note.
    const auto say = [&](size_t count, std::string_view one, std::string_view many) {
        if (count)
            outcome_.Notes.push_back(CountedNote(count, one, many));
    };
    say(counts.Styled, "presentational attribute (align, width, bgcolor …) written as a style",
        "presentational attributes (align, width, bgcolor …) written as styles");
    say(counts.Unstyled,
        "presentational attribute was left out: no inline style holds it (a value CSS cannot take, link colours)",
        "presentational attributes were left out: no inline style holds them (a value CSS cannot take, link colours)");
    say(counts.OldElements, "element HTML5 dropped (<center>, <font>, <tt> …) written as its HTML5 equivalent",
        "elements HTML5 dropped (<center>, <font>, <tt> …) written as their HTML5 equivalents");
    say(counts.NamesAsIds, "anchor <a name> written as id", "anchors <a name> written as id");
    say(counts.Unknown, "attribute HTML5 does not know was left out", "attributes HTML5 does not know were left out");
    say(counts.StopOffsets, "SVG <stop> element without offset given SVG's default offset=\"0\"",
        "SVG <stop> elements without offset given SVG's default offset=\"0\"");
}

// The first 19 characters are "CCYY-MM-DDThh:mm:ss"; whatever follows them is cut off before the
// "Z" is added.
std::string IsoDate(double dateTime)
{
    // The wall-clock time the book holds, written as UTC: the book keeps no zone.
    return DateTimeToIso(dateTime).substr(0, 19) + "Z";
}

EpubPackage Publisher::Package(const std::vector<XhtmlPage>& pages)
{
    EpubPackage p;
    EpubMetadata& m = p.Meta;
    std::string id = LowerAscii(in_.BookId);
    // A GUID in braces is 38 characters long, and the 36 between them are kept. An ID without
    // braces is used as it is, in lower case.
    if (id.size() == 38 && id.front() == '{' && id.back() == '}')
        id = id.substr(1, 36);
    if (id.empty()) {
        outcome_.Notes.push_back("The project has no eBook ID; the EPUB's identifier is made from its title");
        // Made from the title, so it stays the same from build to build for as long as the title
        // does; two books of one title would share it.
        id = "folivo:" + PercentEncodedPath(in_.Title.empty() ? startTitle_ : in_.Title);
        m.Identifier = id;
    } else {
        m.Identifier = "urn:uuid:" + id;
    }
    m.Title = !in_.Title.empty() ? in_.Title : !startTitle_.empty() ? startTitle_ : "Untitled";
    m.Language = language_;
    m.Creator = in_.Creator;
    m.Publisher = in_.Publisher;
    m.Rights = in_.Rights;
    m.Date = IsoDate(in_.BuildTime);

    // Items are added in the order of `files_`, so below files_.size() one index serves both. The
    // spine and its titles depend on this.
    for (size_t i = 0; i < files_.size(); ++i) {
        const EpubFile& f = files_[i];
        EpubItem item {
            kHrefFolder + PercentEncodedPath(f.Name), f.IsPage ? "application/xhtml+xml" : MediaTypeOf(f.Name), {}};
        const XhtmlPage& page = pages[i];
        // EPUB wants a page's scripts, SVG and MathML declared on its manifest item, separated by
        // spaces: a page with the first two gets "scripted svg".
        for (const auto& [on, name] :
             {std::pair {page.Scripted, "scripted"}, {page.Svg, "svg"}, {page.MathMl, "mathml"}})
            if (on)
                item.Properties += (item.Properties.empty() ? "" : " ") + std::string(name);
        p.Items.push_back(std::move(item));
    }
    if (start_ >= 0)
        p.StartHref = p.Items[size_t(start_)].Href;
    contents_ = ResolveEpubContents(in_.Toc, resolver_, files_, inEpub_, p.StartHref, missingPlaces_, outcome_.Notes);
    p.Toc = contents_.Toc;
    // Appended after the book's files, so Shown[k] is item files_.size() + k, which is how the
    // titles below find it.
    for (const ShownFile& shown : contents_.Shown)
        p.Items.push_back({PercentEncodedPath(shown.Name), "application/xhtml+xml", {}});
    p.TocTitle = CollapsedTitle(in_.TocTitle).empty() ? m.Title : CollapsedTitle(in_.TocTitle);
    // Sized after the last item is added, since it needs a flag for each.
    std::vector<bool> inSpine(p.Items.size(), false);
    // The spine: the start page, where a reader opens the book, then the
    // pages in contents order, then the others in the tree's.
    const auto spine = [&](long index) {
        // Turns away a start page of -1 and files that are no pages; indexes past `files_` are the
        // pages made for the contents. The flag keeps a page that the contents name twice from
        // entering the spine twice.
        const bool page = index >= 0 && (size_t(index) >= files_.size() || files_[size_t(index)].IsPage);
        if (page && !inSpine[size_t(index)]) {
            inSpine[size_t(index)] = true;
            p.Spine.push_back(size_t(index));
        }
    };
    // With six pages, start page 2 and contents order 0, 2, 5, the spine becomes 2, 0, 5, 1, 3, 4.
    spine(start_);
    for (size_t index : contents_.Order)
        spine(long(index));
    for (size_t i = 0; i < files_.size(); ++i)
        spine(long(i));
    // Adds exactly one title for each entry of the spine, because the two lists are matched by
    // position. A page without a title is listed by its file name.
    for (size_t index : p.Spine) {
        if (index >= files_.size()) {
            p.SpineTitles.push_back(contents_.Shown[index - files_.size()].Title);
            continue;
        }
        const std::string title = CollapsedTitle(pages[index].Title);
        p.SpineTitles.push_back(title.empty() ? ExtractFileName(files_[index].Name) : title);
    }
    return p;
}

} // namespace

EpubOutcome PublishEpub(const EpubInputs& inputs, const std::string& output, const EpubOptions& options,
                        const EpubProgress& progress)
{
    EpubOutcome outcome;
    CheckOptions check;
    check.Threads = options.Threads;
    check.CachePath = options.CachePath;
    outcome.Report = CheckBook(*inputs.Book, check);
    // Ends before the output is touched, and the report goes back with the outcome. With Force the
    // build goes on in spite of errors.
    if (outcome.Report.Count(Severity::Error) && !options.Force) {
        outcome.Result = EpubResult::CheckFailed;
        return outcome;
    }
    Publisher publisher(inputs, output, outcome);
    // Asked before the output is opened, so a book without pages leaves nothing behind.
    if (!publisher.HasPages())
        throw Error("The book has no page that can go into the EPUB (an .html or .htm file); nothing was built");
    publisher.Prepare();
    // hardware_concurrency may answer 0 when it cannot tell, hence the floor of one.
    const unsigned threads = options.Threads ? options.Threads : std::max(1u, std::thread::hardware_concurrency());
    AtomicFile file(output);
    // A stop is an ordinary result and discards what was written. An exception passes by both
    // Discard and Commit, which leaves the file to AtomicFile's destructor.
    if (!publisher.Write(file.Stream(), threads, progress)) {
        file.Discard();
        outcome.Result = EpubResult::Stopped;
        return outcome;
    }
    file.Commit();
    return outcome;
}

} // namespace folivo
