#include "io/AtomicFile.h"

#include "io/Error.h"

#include <cerrno>
#include <dirent.h>
#include <mutex>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <vector>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace folivo {

namespace {

std::string FolderOf(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// umask() reads the mask only by setting it, and a file that another thread
// creates in that moment would get no mask at all (a world-writable log
// file); Linux shows the mask in /proc/self/status without touching it.
mode_t CurrentUmask()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mode_t(mask);
    }
    const mode_t mask = ::umask(0); // kernels before 4.7 only
    ::umask(mask);
    return mask;
}

constexpr std::string_view kTemporaryMark = ".folivo-tmp-";
constexpr size_t kRandomPart = 6; // mkstemp's XXXXXX
// The temporary name adds 19 characters to the target's; a target name
// near the system's limit of 255 bytes must still get one.
constexpr size_t kMaxNamePart = 200;

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

std::string TemporaryPrefix(const std::string& targetName)
{
    return "." + targetName.substr(0, kMaxNamePart) + std::string(kTemporaryMark);
}

// Temporary files of this process not yet renamed or removed, for
// RemovePendingTemporaryFiles.
struct Pending {
    std::mutex mutex;
    std::set<std::string> paths;
    bool closing = false;
};

Pending& PendingFiles()
{
    static Pending* pending = new Pending; // never destroyed: used until the very end
    return *pending;
}

// Removes the temporary files of the target's earlier writers that were
// killed before they could: a file of the name that nobody holds locked.
// A live writer holds its lock until its file is renamed or removed, and
// the name is checked to still be the locked file before it is removed.
void RemoveStaleTemporaryFiles(const std::string& folder, const std::string& targetName)
{
    const std::string prefix = TemporaryPrefix(targetName);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    DIR* dir = ::fdopendir(::dup(dirFd));
    std::vector<std::string> candidates;
    if (dir) {
        while (const dirent* entry = ::readdir(dir))
            if (IsTemporaryNameFor(entry->d_name, targetName))
                candidates.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    for (const std::string& name : candidates) {
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {
        }, named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
    ::close(dirFd);
}

} // namespace

bool IsTemporaryNameFor(const std::string& fileName, const std::string& targetName)
{
    const std::string prefix = TemporaryPrefix(targetName);
    return fileName.size() == prefix.size() + kRandomPart && fileName.compare(0, prefix.size(), prefix) == 0;
}

void RemovePendingTemporaryFiles()
{
    Pending& pending = PendingFiles();
    std::lock_guard lock(pending.mutex);
    pending.closing = true;
    for (const std::string& path : pending.paths)
        ::unlink(path.c_str());
    pending.paths.clear();
}

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath))
{
    if (target_.empty())
        throw IoError("Cannot create file \"\": no file name given");
    RemoveStaleTemporaryFiles(FolderOf(target_), NameOf(target_));
    CreateTemporary();
    try {
        stream_ = std::make_unique<FileStream>(temp_, FileStream::Mode::ReadWrite, target_);
    } catch (...) {
        Discard();
        throw;
    }
}

void AtomicFile::CreateTemporary()
{
    const std::string pattern = FolderOf(target_) + "/" + TemporaryPrefix(NameOf(target_)) + "XXXXXX";
    Pending& pending = PendingFiles();
    for (;;) {
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        int fd;
        {
            // The file is made and named pending in one step: a program
            // ended at once (a second Ctrl+C) right after the file appeared
            // still finds it among the files to remove.
            std::lock_guard lock(pending.mutex);
            if (pending.closing)
                throw IoError("Cannot create file \"" + target_ + "\": the program is ending");
            fd = ::mkostemp(buf.data(), O_CLOEXEC);
            if (fd < 0)
                throw IoError("Cannot create file \"" + target_ + "\": " + std::strerror(errno));
            pending.paths.insert(buf.data());
        }
        // Another writer's cleaning may have taken the new file for a stale
        // one in the moment before it was locked: then it is made again.
        struct stat held {
        }, named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &held) == 0 && ::stat(buf.data(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            lock_ = fd;
            temp_ = buf.data();
            return;
        }
        ::close(fd);
        std::lock_guard lock(pending.mutex);
        pending.paths.erase(buf.data());
    }
}

AtomicFile::~AtomicFile()
{
    if (!done_) {
        try {
            Discard();
        } catch (...) {
        }
    }
}

void AtomicFile::Discard()
{
    if (done_)
        return;
    done_ = true;
    stream_.reset();
    {
        Pending& pending = PendingFiles();
        std::lock_guard lock(pending.mutex);
        if (pending.paths.erase(temp_))
            ::unlink(temp_.c_str());
    }
    if (lock_ >= 0)
        ::close(lock_);
    lock_ = -1;
}

void AtomicFile::Commit()
{
    if (done_)
        throw IoError("Cannot write \"" + target_ + "\": the file was already closed");
    try {
        // Keep the permissions of a file that is replaced; a new one gets the
        // usual permissions, as a program when asked.
        const mode_t umask = CurrentUmask();
        mode_t mode = 0666 & ~umask;
        struct stat st {};
        if (::stat(target_.c_str(), &st) == 0)
            mode = st.st_mode & 07777;
        if (executable_)
            mode |= (0111 & ~umask);
        if (::chmod(temp_.c_str(), mode) != 0)
            throw IoError("Cannot write \"" + target_ + "\": " + std::strerror(errno));
        stream_->Sync();
        stream_->Close();
        // The rename and the end of the file's registration are one step
        // for RemovePendingTemporaryFiles.
        Pending& pending = PendingFiles();
        std::lock_guard lock(pending.mutex);
        if (pending.closing)
            throw IoError("Cannot write \"" + target_ + "\": the program is ending");
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
            throw IoError("Cannot write \"" + target_ + "\": " + std::strerror(errno));
        pending.paths.erase(temp_);
    } catch (...) {
        Discard();
        throw;
    }
    done_ = true;
    stream_.reset();
    ::close(lock_);
    lock_ = -1;
    int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

void ReplaceFileContents(const std::string& path, ByteView bytes, bool executable)
{
    AtomicFile file(path);
    file.SetExecutable(executable);
    file.Stream().Write(bytes);
    file.Commit();
}

} // namespace folivo
