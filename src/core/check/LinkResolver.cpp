/*
 * Tells where a reference written in one file leads: to a file of the book, outside it, or
 * nowhere. The constructor indexes the files by book path and Find looks a path up there. Resolve
 * sorts out references that cannot name a book file by their form, then joins the rest to the
 * folder from StartFolder, folds the dots with Normalize and asks Find. Outcomes come back as
 * values, so a bad reference does not throw.
 */
#include "check/LinkResolver.h"

#include "io/Paths.h"
#include "project/HtmlLink.h"

#include <algorithm>
#include <vector>

namespace folivo {

namespace {

std::string WithSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Joins `folder` and `path` and folds "." and ".."; false when ".." climbs
// above the book's root.
bool Normalize(const std::string& joined, std::string& out)
{
    // Holds views into joined, so out must be a different string. "a/./b/../c.htm" pushes a and b,
    // drops b at "..", pushes c.htm and gives "a\c.htm".
    std::vector<std::string_view> names;
    std::string_view rest = joined;
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Empty names come from a leading, doubled or closing slash and add nothing.
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            if (names.empty())
                return false;
            names.pop_back();
            continue;
        }
        names.push_back(name);
    }
    out.clear();
    for (const auto& name : names) {
        if (!out.empty())
            out += kBookSeparator;
        out += name;
    }
    return true;
}

// "C:\book" splits like a link whose scheme is the single letter before the colon.
bool IsDriveLetter(const LinkParts& link) { return link.Scheme.size() == 1; }

} // namespace

// Tries the fragment as written before decoding it, so an id that really contains "%20" is still
// matched. "top" in any letter case counts as present, because browsers take it as the top of the
// page without an anchor.
bool HasPlace(const std::unordered_set<std::string>& anchors, std::string_view fragment)
{
    if (fragment.empty() || anchors.contains(std::string(fragment)))
        return true;
    const std::string decoded = PercentDecoded(fragment);
    return anchors.contains(decoded) || LowerAscii(decoded) == "top";
}

LinkResolver::LinkResolver(const CheckInputs& inputs) : inputs_(inputs)
{
    byPath_.reserve(inputs.Files.size());
    // An included file wins over an excluded one of the same book path.
    for (size_t i = 0; i < inputs.Files.size(); ++i) {
        // emplace leaves an existing entry alone, so among files of equal standing the first one
        // keeps the path.
        const auto [it, added] = byPath_.emplace(inputs.Files[i].BookPath, i);
        if (!added && !inputs.Files[it->second].Included && inputs.Files[i].Included)
            it->second = i;
    }
}

// Accepts either separator and any ASCII letter case: "Img/A.png" is looked up as "img\a.png".
// Gives -1 when the book has no such file.
long LinkResolver::Find(const std::string& bookPath) const
{
    std::string key = LowerAscii(bookPath);
    std::replace(key.begin(), key.end(), '/', kBookSeparator);
    const auto found = byPath_.find(key);
    return found == byPath_.end() ? -1 : long(found->second);
}

// Sets folder to the place relative references start from, with '/' between names and at its end,
// or empty for the book's root. Returns false when the base climbs above that root.
bool LinkResolver::StartFolder(size_t from, const std::string& base, std::string& folder, bool& external) const
{
    const CheckFile& file = inputs_.Files[from];
    // Name is preferred because it keeps the letter case on disk, which Resolve later compares.
    const std::string own = WithSlashes(file.Name.empty() ? file.BookPath : file.Name);
    const size_t slash = own.rfind('/');
    folder = slash == std::string::npos ? std::string() : own.substr(0, slash + 1);
    external = false;
    if (base.empty())
        return true;
    const LinkParts link = SplitLink(base);
    if (!link.Scheme.empty()) {
        external = true;
        return true;
    }
    std::string path = WithSlashes(PercentDecoded(link.Path));
    // A base names a folder when it ends with '/'; otherwise its last name is dropped.
    const size_t last = path.rfind('/');
    path = last == std::string::npos ? std::string() : path.substr(0, last + 1);
    std::string joined;
    // From a/b.htm the base "../img/" is joined as "a/../img/" and folds to "img", which becomes
    // "img/" again below.
    if (!Normalize(path.starts_with('/') ? path : folder + path, joined))
        return false;
    folder = joined.empty() ? std::string() : WithSlashes(joined) + "/";
    return true;
}

Resolution LinkResolver::Resolve(size_t from, const std::string& base, const std::string& reference) const
{
    Resolution r;
    const LinkParts link = SplitLink(reference);
    r.HasFragment = link.HasFragment;
    r.Fragment = link.Fragment;

    if (!link.Scheme.empty() && !IsDriveLetter(link)) {
        if (link.Scheme == "file") {
            r.Result = Resolution::Outcome::Local;
        } else if (link.Scheme == "javascript" || link.Scheme == "data" || link.Scheme == "about") {
            r.Result = Resolution::Outcome::Ignored;
        } else {
            r.Result = Resolution::Outcome::External;
        }
        return r;
    }
    const std::string path = WithSlashes(PercentDecoded(link.Path));
    // After WithSlashes a network share and a link to another host both begin with "//", so the
    // undecoded text decides. This test must come before the next one.
    if (IsDriveLetter(link) || (path.starts_with("//") && link.Path.starts_with("\\\\"))) {
        r.Result = Resolution::Outcome::Local; // C:\book\a.htm, \\server\share
        return r;
    }
    if (path.starts_with("//")) {
        r.Result = Resolution::Outcome::External; // same scheme, another host
        return r;
    }
    if (path.empty()) {
        // "#part" and "?query" stay on the page itself.
        if (!link.HasFragment)
            return r;
        r.Result = Resolution::Outcome::Found;
        r.File = from;
        r.Target = inputs_.Files[from].BookPath;
        r.Shown = inputs_.Files[from].Shown;
        return r;
    }

    std::string folder;
    bool external = false;
    if (!StartFolder(from, base, folder, external)) {
        r.Result = Resolution::Outcome::Missing;
        r.Target = path;
        r.Shown = path;
        return r;
    }
    if (external && !path.starts_with('/')) {
        r.Result = Resolution::Outcome::External;
        return r;
    }
    std::string joined;
    if (!Normalize(path.starts_with('/') ? path : folder + path, joined)) {
        r.Result = Resolution::Outcome::Missing;
        r.Target = path;
        r.Shown = path;
        return r;
    }
    // Set before the lookup so that a missing file can still be named in the report; a match
    // replaces both with the file's own paths.
    r.Target = LowerAscii(joined);
    r.Shown = WithSlashes(joined);
    long found = Find(joined);
    if (found < 0) {
        // A file whose name really holds "%xx".
        std::string raw;
        // "100%25.htm" is first looked up as "100%.htm" and, failing that, under its undecoded
        // name.
        const std::string rawPath = WithSlashes(link.Path);
        if (Normalize(rawPath.starts_with('/') ? rawPath : folder + rawPath, raw))
            found = Find(raw);
        // The case comparison at the end must use the spelling that matched.
        if (found >= 0)
            joined = raw;
    }
    if (found < 0) {
        // "/home/me/book/a.htm" is the author's disk, not the book's root.
        r.Result =
            path.starts_with('/') && FileExists(path) ? Resolution::Outcome::Local : Resolution::Outcome::Missing;
        return r;
    }
    r.File = size_t(found);
    const CheckFile& file = inputs_.Files[r.File];
    r.Target = file.BookPath;
    r.Shown = file.Shown.empty() ? WithSlashes(file.BookPath) : file.Shown;
    r.Result = file.Included ? Resolution::Outcome::Found : Resolution::Outcome::NotIncluded;
    // Find ignores case, so "Img/a.png" still finds img\a.png but is flagged here. Both sides use
    // the book's separator, and a book's entries, having no Name, are not flagged.
    r.CaseDiffers = !file.Name.empty() && joined != file.Name;
    return r;
}

} // namespace folivo
