#pragma once

#include "io/Stream.h"

#include <memory>
#include <string>

namespace folivo {

// Replaces a file as one step: the new content is written to a temporary file
// in the target's folder, flushed, and renamed over the target; the folder is
// flushed as well. Until Commit() the target is untouched; an AtomicFile that
// is destroyed without Commit() removes its temporary file, so a failed or
// cancelled write leaves the previous file whole and nothing else behind.
class AtomicFile {
public:
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The temporary file, empty at first.
    FileStream& Stream() { return *stream_; }
    const std::string& TargetPath() const { return target_; }
    const std::string& TemporaryPath() const { return temp_; }

    // Marks the new file as a program (executable bits, as the umask allows).
    void SetExecutable(bool executable) { executable_ = executable; }

    void Commit();
    void Discard();

private:
    std::string target_;
    std::string temp_;
    std::unique_ptr<FileStream> stream_;
    bool executable_ = false;
    bool done_ = false;
};

// Writes bytes to a file atomically (see AtomicFile).
void ReplaceFileContents(const std::string& path, ByteView bytes, bool executable = false);

} // namespace folivo
