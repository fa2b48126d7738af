// folivo-cli extract: writes a book's files back to disk, decoded, under a
// folder, with the splash picture (a .bmp) and the language file beside them.
// Nothing is ever written outside that folder, and nothing is overwritten.

#include "CliSupport.h"
#include "Commands.h"

#include "codec/ContentCodec.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "project/AppInfo.h"
#include "project/BookFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace folivo::cli {

namespace {

struct ExtractOptions {
    std::string Book;
    std::string Dir;
    std::string Key = std::string(kDefaultContentKey);
};

enum class Content { BookFile, Splash, Language };

struct Item {
    const TResIdxEntry* Entry;
    Content What;
    std::vector<std::string> Segments; // the path below the folder
};

std::string Join(const std::vector<std::string>& segments)
{
    std::string out;
    for (const std::string& s : segments)
        out += (out.empty() ? "" : "/") + s;
    return out;
}

// A book path ('\' between folders) as folder names below the target; an
// entry name that could reach outside it is damage.
std::vector<std::string> SafeSegments(const std::string& name)
{
    std::vector<std::string> segments;
    size_t start = 0;
    while (true) {
        const size_t end = name.find_first_of("\\/", start);
        segments.push_back(name.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    const std::string& first = segments.front();
    const bool driveLetter = first.size() == 2 && first[1] == ':' && std::isalpha(static_cast<unsigned char>(first[0]));
    for (const std::string& s : segments) {
        if (s.empty() || s == "." || s == ".." || s.find('\0') != std::string::npos || driveLetter)
            throw FormatError("The book holds a file name that points outside its folder: \"" + name + "\"");
    }
    return segments;
}

// The first entry of the name that is not a book file (a top-level page
// named like it comes earlier in the index).
const TResIdxEntry* FindSpecial(const BookFile& book, std::string_view name)
{
    for (const TResIdxEntry& e : book.Entries())
        if (!BookFile::IsBookFileEntry(e) && EqualsIgnoreCase(e.EntryName, name))
            return &e;
    return nullptr;
}

// Writes files below a folder, following no link inside it, and removes
// what it made unless Keep() is called.
class FolderWriter {
public:
    explicit FolderWriter(const std::string& folder) : folder_(folder)
    {
        std::error_code ec;
        madeRoot_ = std::filesystem::create_directories(folder, ec);
        if (ec) // the system's reason (a read-only or full disk), not a missing folder later
            throw IoError("Cannot create the folder \"" + folder + "\": " + ec.message());
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            throw IoError("Cannot open the folder \"" + folder + "\": " + std::strerror(errno));
    }
    ~FolderWriter()
    {
        if (!keep_) {
            for (auto it = made_.rbegin(); it != made_.rend(); ++it)
                ::unlinkat(fd_, it->first.c_str(), it->second ? AT_REMOVEDIR : 0);
        }
        ::close(fd_);
        if (!keep_ && madeRoot_)
            ::rmdir(folder_.c_str());
    }
    FolderWriter(const FolderWriter&) = delete;
    FolderWriter& operator=(const FolderWriter&) = delete;

    bool Exists(const std::string& relative) const
    {
        struct stat st {};
        return ::fstatat(fd_, relative.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    }

    void Write(const std::vector<std::string>& segments, ByteView bytes)
    {
        std::string relative;
        int dir = fd_;
        for (size_t i = 0; i + 1 < segments.size(); ++i) {
            relative += segments[i] + "/";
            if (::mkdirat(dir, segments[i].c_str(), 0777) == 0)
                made_.emplace_back(relative, true);
            const int next = ::openat(dir, segments[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int error = errno;
            if (dir != fd_)
                ::close(dir);
            if (next < 0)
                Fail(relative, error);
            dir = next;
        }
        relative += segments.back();
        const int file =
            ::openat(dir, segments.back().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        const int error = errno;
        if (dir != fd_)
            ::close(dir);
        if (file < 0)
            Fail(relative, error);
        made_.emplace_back(relative, false);
        size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(file, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const int writeError = errno;
                ::close(file);
                Fail(relative, writeError);
            }
            written += size_t(n);
        }
        if (::close(file) != 0)
            Fail(relative, errno);
    }

    void Keep() { keep_ = true; }

private:
    [[noreturn]] void Fail(const std::string& relative, int error) const
    {
        throw IoError("Cannot write \"" + folder_ + "/" + relative + "\": " + std::strerror(error));
    }

    std::string folder_;
    int fd_ = -1;
    bool keep_ = false;
    bool madeRoot_ = false;
    std::vector<std::pair<std::string, bool>> made_; // relative path, is a folder
};

// The path itself when it is free, else its last name with "-1", "-2" and
// on before the extension ("splash-1.bmp"); the answer is marked as taken.
std::vector<std::string> FreeName(std::vector<std::string> segments, std::set<std::string>& taken)
{
    const std::string last = segments.back();
    const size_t dot = last.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? last : last.substr(0, dot);
    const std::string ext = last.substr(stem.size());
    for (int i = 1; taken.count(Join(segments)); ++i)
        segments.back() = stem + "-" + std::to_string(i) + ext;
    taken.insert(Join(segments));
    return segments;
}

int RunExtract(const ExtractOptions& o)
{
    BookFile book(AbsolutePath(o.Book));
    if (book.FileKind() != BookFile::Kind::Book)
        throw FormatError("\"" + book.Path() + "\" is a project file, not a book");

    std::vector<Item> items;
    std::vector<Item> later; // files whose name an earlier entry holds
    std::set<std::string> taken;
    for (const TResIdxEntry& e : book.Entries()) {
        if (!BookFile::IsBookFileEntry(e))
            continue;
        Item item {&e, Content::BookFile, SafeSegments(e.EntryName)};
        (taken.insert(Join(item.Segments)).second ? items : later).push_back(std::move(item));
    }
    // Names that differ only in letter case (Page.html and page.html on
    // Linux) are one entry name in a book; the reader shows the first, and
    // the others are kept under a free name rather than lost.
    for (Item& item : later) {
        item.Segments = FreeName(std::move(item.Segments), taken);
        items.push_back(item);
    }
    if (const TResIdxEntry* splash = FindSpecial(book, entry::Splash))
        items.push_back({splash, Content::Splash, FreeName({"splash.bmp"}, taken)});
    if (const TResIdxEntry* language = FindSpecial(book, entry::Language))
        items.push_back({language, Content::Language, FreeName({"language.ini"}, taken)});

    const std::string folder = AbsolutePath(o.Dir);
    FolderWriter writer(folder);
    for (const Item& item : items)
        if (writer.Exists(Join(item.Segments)))
            throw IoError("\"" + folder + "/" + Join(item.Segments) +
                          "\" already exists; extract writes only new files");

    size_t files = 0;
    std::string extras;
    for (const Item& item : items) {
        if (Interrupted())
            return kExitInterrupted;
        Bytes bytes = book.ReadEntry(*item.Entry);
        if (item.What != Content::Language) {
            try {
                bytes = DecodeEntry(bytes, o.Key);
            } catch (const FormatError& e) {
                throw FormatError("Cannot decode \"" + item.Entry->EntryName +
                                  "\" (wrong key or damaged book): " + e.what());
            }
        }
        writer.Write(item.Segments, bytes);
        if (item.What == Content::BookFile)
            ++files;
        else
            extras += ", " + item.Segments.front();
    }
    writer.Keep();
    for (const Item& item : later)
        std::cerr << "folivo-cli: the book holds \"" << item.Entry->EntryName
                  << "\" more than once; the reader shows the first, this copy was written as " << Join(item.Segments)
                  << '\n';
    std::cout << "Extracted " << files << " files" << extras << " into " << folder << '\n';
    return kExitOk;
}

} // namespace

void AddExtractCommand(CLI::App& app, CommandAction& action)
{
    auto o = std::make_shared<ExtractOptions>();
    CLI::App* sub = app.add_subcommand("extract", "Write a book's files, decoded, below a folder");
    sub->add_option("BOOK", o->Book, "Compiled book")->required();
    sub->add_option("DIR", o->Dir,
                    "Folder to write into, made when missing; the splash picture becomes splash.bmp and the "
                    "language file language.ini; existing files are never overwritten")
        ->required();
    sub->add_option("--key", o->Key, "Content key the book was built with (default: the standard key)")
        ->type_name("TEXT");
    sub->callback([o, &action] { action = [o] { return RunExtract(*o); }; });
}

} // namespace folivo::cli
