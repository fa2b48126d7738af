/*
 * Makes a book's table of contents from its source tree, by the automatic rule, from the pages
 * alone, or by copying the nested lists of one HTML page. For a contents page, the page is found
 * among the included files, read, turned to UTF-8 and parsed. The outermost list with the most
 * links is then chosen, and the lists beside it go with it. AddList and AddItem call each other to
 * turn those lists into entries, while Resolve decides which links name files of the book and Skip
 * counts those that do not. The skipped links are read out once the lists are done.
 */
#include "project/ContentsPageToc.h"

#include "io/Error.h"
#include "io/PageCharset.h"
#include "io/Paths.h"
#include "io/Stream.h"
#include "project/GumboDocument.h"
#include "project/GumboWalk.h"
#include "project/HtmlLink.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

namespace folivo {

namespace {

// Deeper lists than this are taken as hostile rather than as a book's contents.
constexpr size_t kMaxListDepth = 256;

bool IsPage(const TreeNode* node) { return IsPagePath(node->Value(SourceColumn::RealPath).Text()); }

// An empty folder has no children either, so the IsDir test is what keeps it from passing as a
// file.
bool IsIncludedFile(const TreeNode* node)
{
    return !node->HasChildren() && !node->Value(SourceColumn::IsDir).IsTrue() &&
           node->Value(SourceColumn::Include).IsTrue();
}

// Book paths of the included files, to the disk path each names.
std::map<std::string, std::string> IncludedFiles(const SourceTree& files, const std::string& sourceFolder)
{
    std::map<std::string, std::string> out;
    const Tree& tree = files.Nodes();
    for (size_t i = 1; i < tree.Count(); ++i) {
        const TreeNode* node = tree.NodeAt(i);
        if (IsIncludedFile(node)) {
            const std::string& real = node->Value(SourceColumn::RealPath).Text();
            // When two nodes give the same book path, emplace keeps the first in tree order. The
            // map's sorting by key is also what puts ContentsPageChoices in path order.
            out.emplace(RelativeBookPath(real, sourceFolder), real);
        }
    }
    return out;
}

bool IsList(const GumboNode* node)
{
    return IsElement(node, GUMBO_TAG_UL) || IsElement(node, GUMBO_TAG_OL) || IsElement(node, GUMBO_TAG_DL);
}

std::string ReadPage(const std::string& diskPath)
{
    FileStream file(diskPath, FileStream::Mode::Read);
    std::string bytes(size_t(file.Size()), '\0');
    // One Read may return fewer bytes than asked for, so the loop goes on from `done` until the
    // size taken at opening is reached. A zero before that means the file ended early. An empty
    // file skips the loop and gives an empty string.
    for (size_t done = 0, n = 0; done < bytes.size(); done += n)
        if ((n = file.Read(bytes.data() + done, bytes.size() - done)) == 0)
            throw IoError("\"" + diskPath + "\" could not be read to its end");
    return bytes;
}

// Gumbo gives text made of spaces alone its own node type. Without it "<b>Getting</b>
// <i>started</i>" would read "Gettingstarted".
void AppendText(const GumboNode* node, std::string& out)
{
    Walk(
        node,
        [&](const GumboNode* n) {
            if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE || n->type == GUMBO_NODE_CDATA)
                out += n->v.text.text;
        },
        [](const GumboNode*) { return true; });
}

// A run of spaces is only remembered, and written as one space when another character follows. So
// trailing spaces drop out, and leading ones do too because `out` is still empty: "  Getting \n
// started " gives "Getting started".
std::string CollapseSpaces(const std::string& text)
{
    std::string out;
    bool space = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            space = !out.empty();
        } else {
            if (space)
                out += ' ';
            out += c;
            space = false;
        }
    }
    return out;
}

// Goes down into nested lists as well, so an outer list is weighed by its whole subtree.
size_t CountLinks(const GumboNode* list)
{
    size_t count = 0;
    Walk(
        list, [&](const GumboNode* n) { count += IsElement(n, GUMBO_TAG_A) ? 1 : 0; },
        [](const GumboNode*) { return true; });
    return count;
}

// Fills a tree from one contents page and gathers the skipped links on the way. The counts run on
// across AddList calls, so one Builder serves all the lists of a page.
class Builder {
public:
    Builder(const SourceTree& files, const std::string& sourceFolder, const std::string& pagePath)
        : included_(IncludedFiles(files, sourceFolder)), sourceFolder_(sourceFolder), page_(pagePath),
          pageFolder_(std::filesystem::path(pagePath).parent_path())
    {
    }

    // Adds the items of `list` below `parent`. The caller starts at depth 1 and each nested list
    // adds one, so the 257th level raises the error before the recursion can exhaust the stack.
    // The message leaves the page out; BuildContentsPageToc puts its path in front.
    void AddList(Tree& toc, TreeNode* parent, const GumboNode* list, size_t depth)
    {
        if (depth > kMaxListDepth)
            throw FormatError("its lists are nested more than " + std::to_string(kMaxListDepth) + " deep");
        if (!IsElement(list, GUMBO_TAG_DL)) {
            ForChildren(list, [&](const GumboNode* item) {
                if (IsElement(item, GUMBO_TAG_LI))
                    AddItem(toc, parent, item, {item}, depth);
            });
            return;
        }
        // A definition list as DocBook writes contents: each <dt> an entry,
        // the lists of the <dd> after it the entries below it.
        const GumboNode* term = nullptr;
        std::vector<const GumboNode*> parts;
        // An entry can be made only when its <dd>s are known, that is at the next <dt> or at the
        // end of the list. For <dt>A, <dd>, <dt>B the second <dt> adds A with both its parts, and
        // the last flush adds B. With no term gathered it adds nothing.
        const auto flush = [&] {
            if (term)
                AddItem(toc, parent, term, parts, depth);
            term = nullptr;
            parts.clear();
        };
        ForChildren(list, [&](const GumboNode* item) {
            if (IsElement(item, GUMBO_TAG_DT)) {
                flush();
                term = item;
                parts.push_back(item);
            } else if (IsElement(item, GUMBO_TAG_DD)) {
                if (term) {
                    parts.push_back(item);
                } else {
                    // A <dd> with no <dt> before it: its lists stand at this level.
                    for (const GumboNode* inner : ListsIn(item))
                        AddList(toc, parent, inner, depth + 1);
                }
            }
        });
        // The last <dt> has no other after it to trigger its entry.
        flush();
    }

private:
    // The lists inside a node, not those inside another of its lists.
    static std::vector<const GumboNode*> ListsIn(const GumboNode* node)
    {
        // A nested list is noted but not entered: AddList reaches what lies inside it, and
        // entering it here would add those entries twice.
        std::vector<const GumboNode*> lists;
        Walk(
            node,
            [&](const GumboNode* n) {
                if (n != node && IsList(n))
                    lists.push_back(n);
            },
            [&](const GumboNode* n) { return n == node || !IsList(n); });
        return lists;
    }

    // An item (<li>, or a <dt> with the <dd>s after it, all in `parts`): the
    // first link of its first part (outside nested lists), and the lists
    // inside every part.
    void AddItem(Tree& toc, TreeNode* parent, const GumboNode* item, const std::vector<const GumboNode*>& parts,
                 size_t depth)
    {
        const GumboNode* link = nullptr;
        std::vector<const GumboNode*> lists;
        std::string ownText;
        // A <dd> gives only its lists; link and text come from the <li> or <dt> itself. The first
        // <a> with an href wins, and an <a> without one is passed over. The space after each text
        // keeps words of neighbouring elements apart, and CollapseSpaces removes the surplus.
        for (const GumboNode* part : parts) {
            const bool first = part == item;
            Walk(
                part,
                [&](const GumboNode* n) {
                    if (n == part)
                        return;
                    if (IsList(n))
                        lists.push_back(n);
                    else if (first && !link && IsElement(n, GUMBO_TAG_A) &&
                             gumbo_get_attribute(&n->v.element.attributes, "href"))
                        link = n;
                    else if (first && n->type == GUMBO_NODE_TEXT)
                        ownText += std::string(n->v.text.text) + " ";
                },
                [&](const GumboNode* n) { return n == part || (!IsList(n) && !IsElement(n, GUMBO_TAG_A)); });
        }

        std::string title;
        std::string path;
        bool inBook = false;
        if (link) {
            std::string text;
            AppendText(link, text);
            title = CollapseSpaces(text);
            const std::string href = gumbo_get_attribute(&link->v.element.attributes, "href")->value;
            // Resolve writes `path` only when it succeeds, so from here on an empty path means the
            // entry opens no page.
            inBook = Resolve(href, path);
            // Cut at the fragment or query, so that "../faq.htm#a" and "../faq.htm#b" count as one
            // target with two links.
            if (!inBook)
                Skip(href.substr(0, href.find_first_of("#?")));
        } else {
            title = CollapseSpaces(ownText);
        }
        // An item with neither a page nor lists below it would be an empty entry. Its link, if it
        // had one, has been counted already.
        if (!inBook && lists.empty())
            return;
        // A link around an image, say, has no text. Its entry is then named after the file,
        // without the fragment: "intro.htm#setup" gives "intro.htm".
        if (title.empty())
            title = path.empty() ? "(untitled)" : ExtractFileName(path.substr(0, path.find('#')));
        // The entry must exist before its lists are read, as it is their parent. Whether it stays
        // is known only afterwards, since nested items may all have been dropped; inner groups are
        // settled first, so an empty chain of groups goes from the bottom up.
        TreeNode* entry = toc.Append(parent, {title, path});
        for (const GumboNode* list : lists)
            AddList(toc, entry, list, depth + 1);
        // A group whose links all left the book groups nothing.
        if (path.empty() && !entry->HasChildren())
            toc.Remove(entry);
    }

    void Skip(const std::string& target)
    {
        // emplace leaves an existing count alone, so a target enters the order list once, at its
        // first link.
        const auto [it, added] = skippedCount_.emplace(target, 0);
        if (added)
            skippedOrder_.push_back(target);
        ++it->second;
    }

public:
    std::vector<SkippedLink> SkippedLinks() const
    {
        std::vector<SkippedLink> out;
        for (const std::string& target : skippedOrder_)
            out.push_back({target, skippedCount_.at(target)});
        return out;
    }

private:
    // The book path a link names, when it is an included file.
    bool Resolve(const std::string& href, std::string& bookPath) const
    {
        // On false `bookPath` is left as it was, which AddItem relies on.
        const LinkParts link = SplitLink(href);
        if (!link.Scheme.empty())
            return false; // http:, mailto:, javascript: ...
        // Files carry their plain names on disk: "my%20page.htm" must be looked up as "my
        // page.htm".
        const std::string target = PercentDecoded(link.Path);
        if (!target.empty() && target.front() == '/')
            return false; // the root of a web site, not of the book
        // A bare fragment ("#part") is the contents page itself.
        const std::filesystem::path full =
            target.empty() ? std::filesystem::path(page_) : (pageFolder_ / target).lexically_normal();
        const std::string candidate = RelativeBookPath(full.string(), sourceFolder_);
        // A matching key is not enough. The file behind it must also be the one the link leads to,
        // letter case aside, or a link to a different file that yields the same key would be taken
        // for a page of the book.
        const auto found = included_.find(candidate);
        if (found == included_.end() ||
            !EqualsIgnoreCase(std::filesystem::path(found->second).lexically_normal().string(), full.string()))
            return false;
        bookPath = candidate;
        // The place on the page, as written: the reader opens it there.
        if (link.HasFragment && !link.Fragment.empty())
            bookPath += "#" + link.Fragment;
        return true;
    }

    std::map<std::string, std::string> included_;
    std::string sourceFolder_;
    std::string page_;
    std::map<std::string, size_t> skippedCount_;
    // The map sorts by target; this keeps the order of the page.
    std::vector<std::string> skippedOrder_;
    std::filesystem::path pageFolder_;
};

} // namespace

TocTree BuildPagesOnlyToc(const SourceTree& files, const std::string& sourceFolder, const std::string& bookText)
{
    // Works on a copy made by writing the tree out and loading it again, because files that are
    // not pages are unticked below and the caller's ticks must stay.
    SourceTree pages;
    pages.Load(ByteView(files.Serialize()));
    Tree& tree = pages.Nodes();
    for (size_t i = 1; i < tree.Count(); ++i) {
        TreeNode* node = tree.NodeAt(i);
        if (IsIncludedFile(node) && !IsPage(node))
            tree.SetValue(node, SourceColumn::Include, false);
    }
    TocTree toc;
    toc.AutoToc(pages, sourceFolder, bookText);
    return toc;
}

ContentsPageResult BuildContentsPageToc(const SourceTree& files, const std::string& sourceFolder,
                                        const std::string& bookText, const std::string& page)
{
    // The map is searched by exact key, so the caller's spelling is brought to lower case and the
    // book's separator first.
    std::string wanted = LowerAscii(page);
    std::replace(wanted.begin(), wanted.end(), '/', kBookSeparator);
    const auto included = IncludedFiles(files, sourceFolder);
    const auto found = included.find(wanted);
    if (found == included.end())
        throw Error("\"" + page + "\" is not an included file of the book");
    const std::string& diskPath = found->second;

    // `lists` and `best` point to nodes in this document's memory, so it has to outlive them.
    const GumboDocument doc(PageTextAsUtf8(ReadPage(diskPath)));

    // The lists that are not inside another list; the one with the most
    // links wins, with the lists beside it.
    std::vector<const GumboNode*> lists;
    if (doc.Root())
        Walk(
            doc.Root(),
            [&](const GumboNode* n) {
                if (IsList(n))
                    lists.push_back(n);
            },
            [](const GumboNode* n) { return !IsList(n); });
    const GumboNode* best = nullptr;
    size_t bestLinks = 0;
    for (const GumboNode* list : lists) {
        const size_t links = CountLinks(list);
        // Strictly more, so the first of two equal lists wins and a list without links is never
        // chosen: counts of 3, 12 and 12 pick the second.
        if (links > bestLinks) {
            best = list;
            bestLinks = links;
        }
    }
    if (!best)
        throw FormatError(
            "\"" + diskPath +
            "\" has no list of links (<ul>, <ol> or <dl> with <a href>) to make a table of contents from");

    ContentsPageResult result;
    Tree& toc = result.Toc.Nodes();
    TreeNode* root = toc.Append(nullptr, {bookText});
    Builder builder(files, sourceFolder, diskPath);
    try {
        // Goes through the children of the parent in page order, `best` among them, so a contents
        // page split into several lists side by side comes out whole.
        ForChildren(best->parent, [&](const GumboNode* n) {
            if (IsList(n))
                builder.AddList(toc, root, n, 1);
        });
    } catch (const FormatError& e) {
        throw FormatError("\"" + diskPath + "\": " + e.what());
    }
    result.Skipped = builder.SkippedLinks();
    return result;
}

ContentsPageResult MakeToc(TocSource source, const SourceTree& files, const std::string& sourceFolder,
                           const std::string& bookText, const std::string& page)
{
    switch (source) {
    case TocSource::EveryFile: {
        ContentsPageResult result;
        result.Toc.AutoToc(files, sourceFolder, bookText);
        return result;
    }
    case TocSource::PagesOnly: return {BuildPagesOnlyToc(files, sourceFolder, bookText), {}};
    case TocSource::ContentsPage: return BuildContentsPageToc(files, sourceFolder, bookText, page);
    }
    // Reached only by a value outside the enumeration.
    throw Error("unknown source of a table of contents");
}

std::vector<std::string> ContentsPageChoices(const SourceTree& files, const std::string& sourceFolder)
{
    struct Likely {
        size_t Depth;
        size_t Links;
        std::string Path;
    };
    std::vector<Likely> likely;
    std::vector<std::string> others;
    for (const auto& [bookPath, diskPath] : IncludedFiles(files, sourceFolder)) {
        if (!IsPagePath(bookPath))
            continue;
        // Counts folders: a page in the source folder has depth 0, one a folder down has 1, and
        // anything deeper goes to the others whatever its name.
        const size_t depth = size_t(std::count(bookPath.begin(), bookPath.end(), kBookSeparator));
        const std::string name = ExtractFileName(bookPath);
        // Cut at the first dot, so "index.en.html" counts as an index page too.
        const std::string stem = name.substr(0, name.find('.'));
        if (depth > 1 || (stem != "contents" && stem != "toc" && stem != "index")) {
            others.push_back(bookPath);
            continue;
        }
        size_t links = 0;
        try {
            // A plain count of the word in the raw text, without a parse; it serves only to rank
            // the pages.
            const std::string text = LowerAscii(ReadPage(diskPath));
            for (size_t at = text.find("href"); at != std::string::npos; at = text.find("href", at + 4))
                ++links;
        } catch (const std::exception&) {
            // Unreadable now: offered all the same, last of the likely ones;
            // choosing it says why.
        }
        likely.push_back({depth, links, bookPath});
    }
    // Depth comes before links: a top page with 3 links stands ahead of one a folder down with
    // 200. Full ties keep book-path order, as the sort is stable.
    std::stable_sort(likely.begin(), likely.end(), [](const Likely& a, const Likely& b) {
        return a.Depth != b.Depth ? a.Depth < b.Depth : a.Links > b.Links;
    });
    std::vector<std::string> out;
    out.reserve(likely.size() + others.size());
    for (Likely& page : likely)
        out.push_back(std::move(page.Path));
    out.insert(out.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
    return out;
}

} // namespace folivo
