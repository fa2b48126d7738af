/*
 * Compares, splits and converts ASCII-folded path text, asks the disk what exists, and works out
 * the folders the program and its user's data live in. Disk paths use '/' and book paths '\', so
 * the functions that split names accept both, while those that cross between the two replace one
 * with the other. The XDG folders are only composed as text; CreatePrivateFolders is the function
 * that makes folders. No state is kept between calls, so each answer reflects the disk and
 * environment at that moment.
 */
#include "io/Paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace folivo {

std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

std::string UpperAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool FileExists(const std::string& path)
{
    // stat follows links, so a link to a file counts as a file. A failed call, such as on a folder
    // that may not be entered, answers false just as a missing file does.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string AddSlashIfDir(const std::string& path)
{
    if (!path.empty() && path.back() != kPathSeparator && DirectoryExists(path))
        return path + kPathSeparator;
    return path;
}

std::string RelativeBookPath(const std::string& path, const std::string& baseFolder)
{
    const std::string lowerPath = LowerAscii(path);
    // The slash is added before lower-casing, because the disk is asked about the folder as it is
    // really spelt. With the existing folder "/Docs/Book", "/Docs/Book/Img/A.png" becomes
    // "img\a.png"; without the slash the result would begin with '\'.
    const std::string lowerBase = LowerAscii(AddSlashIfDir(baseFolder));
    std::string rel = lowerPath;
    if (!lowerBase.empty()) {
        auto at = lowerPath.find(lowerBase);
        if (at != std::string::npos)
            rel = lowerPath.substr(at + lowerBase.size());
    }
    for (char& c : rel)
        if (c == kPathSeparator)
            c = kBookSeparator;
    return rel;
}

std::string ExtractFileName(std::string_view path)
{
    auto slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view path)
{
    // The name is cut out first so that a dot in a folder is not taken for an extension:
    // "v1.2/readme" has none.
    std::string name = ExtractFileName(path);
    auto dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool IsPagePath(std::string_view path)
{
    const std::string ext = LowerAscii(ExtractFileExt(path));
    return ext == ".htm" || ext == ".html";
}

std::string ExtractFileDir(std::string_view path)
{
    auto slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos)
        return std::string();
    // For "/name" the slash itself is the folder, so it is kept; elsewhere the separator is left
    // out.
    return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string ProgramDir()
{
    std::vector<char> buf(4096);
    // readlink writes no terminating zero, so the string is built from the count n.
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return "./";
    std::string exe(buf.data(), size_t(n));
    return exe.substr(0, exe.find_last_of('/') + 1);
}

std::string InstalledProgramDir()
{
#ifdef FOLIVO_INSTALLED_PROGRAM_DIR
    // Compared with ProgramDir(), which has every link resolved: so is this
    // (/lib may be a link to /usr/lib).
    std::string dir = FOLIVO_INSTALLED_PROGRAM_DIR;
    char real[PATH_MAX];
    // When the folder does not exist realpath fails, and the configured path is used as it stands.
    if (::realpath(dir.c_str(), real))
        dir = real;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
#else
    return std::string();
#endif
}

namespace {

// One of the user's XDG folders for this program: the variable's folder when
// it is absolute, else the fallback below the home folder.
std::string UserXdgDir(const char* variable, const char* belowHome)
{
    const char* set = std::getenv(variable);
    if (set && set[0] == '/')
        return std::string(set) + "/folivo/";
    const char* home = std::getenv("HOME");
    // A HOME that is unset or relative is passed over for the home folder the user database lists
    // for the effective user.
    std::string base = home && home[0] == '/' ? home : "";
    if (base.empty())
        if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir)
            base = pw->pw_dir;
    return base + "/" + belowHome + "/folivo/";
}

} // namespace

std::string UserStateDir() { return UserXdgDir("XDG_STATE_HOME", ".local/state"); }

std::string UserCacheDir() { return UserXdgDir("XDG_CACHE_HOME", ".cache"); }

std::string UserConfigDir() { return UserXdgDir("XDG_CONFIG_HOME", ".config"); }

bool CreatePrivateFolders(const std::string& path)
{
    std::string dir = path;
    // Trailing separators would make ExtractFileDir return the same folder instead of its parent.
    // A lone "/" is left whole.
    while (dir.size() > 1 && dir.back() == kPathSeparator)
        dir.pop_back();
    if (dir.empty())
        return false;
    if (DirectoryExists(dir))
        return true;
    const std::string parent = ExtractFileDir(dir);
    // The recursion creates the topmost missing folder first. It ends at an existing folder, at
    // the root, or at a relative single name, whose parent is empty.
    if (!parent.empty() && parent != dir && !CreatePrivateFolders(parent))
        return false;
    // EEXIST is accepted because another process may create the folder between the check and
    // mkdir; the last check rules out a file of that name.
    return (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) && DirectoryExists(dir);
}

std::string_view ProgramSuffix()
{
#ifdef _WIN32
    return ".exe";
#else
    return "";
#endif
}

std::string ShownBookPath(std::string_view bookPath)
{
    std::string shown(bookPath);
    std::replace(shown.begin(), shown.end(), kBookSeparator, kPathSeparator);
    return shown;
}

std::string BookPathFromShown(std::string_view shown)
{
    std::string stored(shown);
    if (stored.find("://") != std::string::npos || LowerAscii(stored.substr(0, 7)) == "mailto:")
        return stored;
    std::replace(stored.begin(), stored.end(), kPathSeparator, kBookSeparator);
    return stored;
}

} // namespace folivo
