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
//
// The temporary file is named "." + the target's name + ".folivo-tmp-" and
// six random characters, and stays locked (flock) while it is written. One
// left behind by a writer that was killed is no longer locked: the next
// AtomicFile for the same target removes it.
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
    void CreateTemporary();

    std::string target_;
    std::string temp_;
    int lock_ = -1; // the temporary file, open and locked until it is renamed or removed
    std::unique_ptr<FileStream> stream_;
    bool executable_ = false;
    bool done_ = false;
};

// Writes bytes to a file atomically (see AtomicFile).
void ReplaceFileContents(const std::string& path, ByteView bytes, bool executable = false);

// Whether a file name is that of a temporary file an AtomicFile for the
// target name makes.
bool IsTemporaryNameFor(const std::string& fileName, const std::string& targetName);

// For a program about to end at once (a second Ctrl+C): removes the
// temporary file of every AtomicFile of this process that is neither
// committed nor discarded, and makes every later Commit fail. Not for use
// inside a signal handler (it takes a lock); call it from a thread that
// waits for the signal.
void RemovePendingTemporaryFiles();

} // namespace folivo
