#include "io/AtomicFile.h"

#include "io/Error.h"

#include <cerrno>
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

} // namespace

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath))
{
    if (target_.empty())
        throw IoError("Cannot create file \"\": no file name given");
    const std::string folder = FolderOf(target_);
    // The temporary name adds 8 characters to the target's; a target name
    // near the system's limit of 255 bytes must still get one.
    constexpr size_t kMaxNamePart = 200;
    const std::string name = target_.substr(target_.find_last_of('/') + 1).substr(0, kMaxNamePart);
    std::string pattern = folder + "/." + name + ".XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    int fd = ::mkstemp(buf.data());
    if (fd < 0)
        throw IoError("Cannot create file \"" + target_ + "\": " + std::strerror(errno));
    ::close(fd);
    temp_ = buf.data();
    try {
        stream_ = std::make_unique<FileStream>(temp_, FileStream::Mode::ReadWrite);
    } catch (...) {
        ::unlink(temp_.c_str());
        throw;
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
    ::unlink(temp_.c_str());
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
        if (::rename(temp_.c_str(), target_.c_str()) != 0)
            throw IoError("Cannot write \"" + target_ + "\": " + std::strerror(errno));
    } catch (...) {
        Discard();
        throw;
    }
    done_ = true;
    stream_.reset();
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
