/*
 * Decides which project files enter the EPUB, gives each a unique archive name, and computes links
 * between such names. ChooseEpubFiles makes one pass in the order of the project's files; a file
 * that passes the checks is named and appended, and its new index is recorded in `inEpub`. The
 * first file to claim a book path or an archive name keeps it, so the order of the input decides
 * the result. RelativeHref works on names alone and does not touch the disk.
 */
#include "publish/EpubFiles.h"

#include "io/Paths.h"
#include "io/Text.h"
#include "project/BookFile.h"
#include "project/SourceTree.h"
#include "publish/EpubPackage.h"

#include <algorithm>
#include <sys/stat.h>
#include <unordered_set>

namespace folivo {

namespace {

// Compares device and inode, so another spelling of the path or a link to the same file is
// recognised. If either path cannot be read, as when the output does not exist yet, the answer is
// false.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// '/' is not listed because it separates the names of a path.
bool IsOcfForbidden(unsigned char c)
{
    return c < 0x20 || c == 0x7F || c == '"' || c == '*' || c == ':' || c == '<' || c == '>' || c == '?' || c == '\\' ||
           c == '|';
}

// The name with what OCF forbids replaced.
std::string OcfName(std::string name)
{
    for (char& c : name)
        if (IsOcfForbidden(uint8_t(c)))
            c = '_';
    std::string out;
    size_t at = 0;
    while (at <= name.size()) {
        size_t slash = name.find('/', at);
        if (slash == std::string::npos)
            slash = name.size();
        std::string part = name.substr(at, slash - at);
        // The '_' is added after the dot and does not replace it, for folders too: "a./b" becomes
        // "a._/b".
        if (!part.empty() && part.back() == '.')
            part += '_';
        if (!out.empty())
            out += '/';
        out += part;
        at = slash + 1;
    }
    return out;
}

// Puts the number before the extension: "img/a.png" with 2 gives "img/a_2.png". A dot in a folder
// name, or one that opens the name after a slash, starts no extension, so "d/.b" gives "d/.b_2".
std::string WithSuffix(const std::string& name, int n)
{
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    const size_t at = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1) ? dot : name.size();
    return name.substr(0, at) + "_" + std::to_string(n) + name.substr(at);
}

// Keeps empty names, so the result has one element more than the path has slashes and is never
// empty.
std::vector<std::string_view> Split(std::string_view path)
{
    std::vector<std::string_view> names;
    size_t at = 0;
    for (size_t slash; (slash = path.find('/', at)) != std::string_view::npos; at = slash + 1)
        names.push_back(path.substr(at, slash - at));
    names.push_back(path.substr(at));
    return names;
}

} // namespace

std::vector<EpubFile> ChooseEpubFiles(const CheckInputs& book, const std::string& output, std::vector<long>& inEpub,
                                      std::vector<std::string>& notes)
{
    std::vector<EpubFile> files;
    inEpub.assign(book.Files.size(), -1);
    std::unordered_set<std::string> bookPaths, names;
    for (size_t i = 0; i < book.Files.size(); ++i) {
        const CheckFile& f = book.Files[i];
        // The path is claimed only by an included file, but before the checks below: when that
        // file is then left out, a later one with the same path does not take its place.
        if (!f.Included || !bookPaths.insert(f.BookPath).second)
            continue;
        if (const std::string problem = SourceFileProblem(f.DiskPath); !problem.empty()) {
            notes.push_back("The file \"" + f.DiskPath + "\" " + problem + "; it is left out of the EPUB");
            continue;
        }
        if (SameFile(f.DiskPath, output)) {
            notes.push_back("The EPUB file \"" + f.DiskPath + "\" itself is left out of the EPUB");
            continue;
        }
        if (IsCompiledBook(f.DiskPath)) {
            notes.push_back("The file \"" + f.DiskPath + "\" is a compiled book; it is left out of the EPUB");
            continue;
        }
        std::string own = f.Name.empty() ? f.BookPath : f.Name;
        std::replace(own.begin(), own.end(), '\\', '/');
        std::string name = OcfName(own);
        // Names are compared in lower case, so "A.png" and "a.png" do not meet on a file system
        // that ignores case. The suffix is put on the original name each time, giving "_2", then
        // "_3", not "_2_3".
        for (int n = 2; !names.insert(LowerAscii(name)).second; ++n)
            name = WithSuffix(OcfName(own), n);
        if (name != own)
            notes.push_back("The file \"" + own + "\" is named \"" + name +
                            "\" in the EPUB, whose names cannot hold some of its characters");
        // Must come before the push_back, while the size is still the index of the new file.
        inEpub[i] = long(files.size());
        const std::string ext = LowerAscii(ExtractFileExt(own));
        files.push_back({i, std::move(name), IsPagePath(own) || ext == ".xhtml"});
    }
    return files;
}

std::string RelativeHref(std::string_view from, std::string_view to)
{
    const auto a = Split(from);
    const auto b = Split(to);
    size_t common = 0;
    // Stops before the last name of either path, so the file name is always written: "a/b/c.html"
    // to "a/d.css" gives "../d.css".
    while (common + 1 < a.size() && common + 1 < b.size() && a[common] == b[common])
        ++common;
    std::string href;
    for (size_t i = common; i + 1 < a.size(); ++i)
        href += "../";
    for (size_t i = common; i < b.size(); ++i) {
        if (i > common)
            href += '/';
        href += b[i];
    }
    return PercentEncodedPath(href);
}

} // namespace folivo
