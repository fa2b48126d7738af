/*
 * Exercises the byte streams and the atomic replacement of files that writes through them. Memory
 * and file streams go through one shared check, so their positions, sizes and errors must agree.
 * An AtomicFile collects its bytes in a temporary file beside the target, and only Commit puts
 * them in the target's place; a writer destroyed before that leaves the old content. Many tests
 * therefore count the entries of their temporary folder at the end, which shows up any leftover
 * file.
 */
#include "io/AtomicFile.h"
#include "io/Error.h"
#include "io/Stream.h"

#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace folivo;
using folivo::test::TempDir;

namespace {

// The same semantics whether the bytes live in memory or in a file.
template <class Make>
void CheckStreamSemantics(Make make)
{
    // The factory must return an empty stream that can be both read and written, since the steps
    // below build on one another's content and position.
    auto s = make();
    EXPECT_EQ(s->Size(), 0u);
    s->Write(ByteView(reinterpret_cast<const uint8_t*>("abcdef"), 6));
    EXPECT_EQ(s->Position(), 6u);
    s->SetPosition(2);
    s->Write(ByteView(reinterpret_cast<const uint8_t*>("XY"), 2));
    EXPECT_EQ(s->Size(), 6u);
    // Growing the stream leaves the position at 4, where the overwrite of two bytes at offset 2
    // ended; ReadAll must then return to it.
    s->SetSize(8); // extends with zeros
    Bytes all = s->ReadAll();
    EXPECT_EQ(all, (Bytes {'a', 'b', 'X', 'Y', 'e', 'f', 0, 0}));
    EXPECT_EQ(s->Position(), 4u) << "ReadAll keeps the position";
    s->SetSize(3);
    s->SetPosition(1);
    uint8_t buf[10];
    EXPECT_EQ(s->Read(buf, sizeof buf), 2u) << "a read comes up short at the end";
    EXPECT_EQ(s->Read(buf, sizeof buf), 0u);
    // Only one byte lies beyond offset 2 of the three, so five cannot be had. Unlike Read, ReadAt
    // raises an error instead of returning fewer.
    EXPECT_THROW(s->ReadAt(2, 5), IoError);
}

} // namespace

TEST(Stream, MemoryAndFileBehaveAlike)
{
    CheckStreamSemantics([] { return std::make_unique<MemoryStream>(); });
    TempDir dir;
    CheckStreamSemantics([&] { return std::make_unique<FileStream>(dir / "f.bin", FileStream::Mode::Create); });
}

TEST(Stream, WriteStreamCopiesFromTheFirstByteAndKeepsThePosition)
{
    TempDir dir;
    FileStream src(dir / "src", FileStream::Mode::Create);
    // 3 MiB of a pattern that repeats every 256 bytes, large enough that a copy made in smaller
    // blocks needs several rounds.
    Bytes big(3 << 20);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 7);
    src.Write(big);
    // A position in the middle shows that the copy starts at byte 0 whatever the position is, and
    // that the position is put back afterwards.
    src.SetPosition(5);
    MemoryStream dst;
    dst.Write(Bytes {1, 2});
    EXPECT_EQ(dst.WriteStream(src), big.size());
    EXPECT_EQ(src.Position(), 5u);
    EXPECT_EQ(dst.Size(), big.size() + 2);
    // The two bytes already in the target shift the copy, so source byte 1000 lands at index 1002.
    EXPECT_EQ(dst.Data()[2 + 1000], big[1000]);
}

TEST(Stream, WriteStreamOfAStreamIntoItselfCopiesItsFormerContent)
{
    TempDir dir;
    const Bytes start {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q'};
    Bytes twice = start;
    twice.insert(twice.end(), start.begin(), start.end());
    MemoryStream memory(start);
    FileStream file(dir / "self", FileStream::Mode::Create);
    file.Write(start);
    for (Stream* s : {static_cast<Stream*>(&memory), static_cast<Stream*>(&file)}) {
        // Writing at the end makes the stream grow while it is being read. The length to copy must
        // be fixed beforehand at 17 bytes, or the copy would chase its own end.
        s->SeekToEnd();
        EXPECT_EQ(s->WriteStream(*s), start.size());
        EXPECT_EQ(s->ReadAll(), twice);
    }
}

TEST(Stream, OpeningAMissingFileNamesIt)
{
    try {
        FileStream f("/nonexistent/folder/x.bin", FileStream::Mode::Read);
        FAIL();
    } catch (const IoError& e) {
        // The message must carry the path, so that a user can tell which file could not be opened.
        EXPECT_NE(std::string(e.what()).find("/nonexistent/folder/x.bin"), std::string::npos);
    }
}

TEST(AtomicFile, CommitReplacesTheTargetAndLeavesNoTemporaryFile)
{
    TempDir dir;
    const std::string target = dir / "book";
    dir.Write("book", "old");
    {
        // The inner block destroys the writer before the checks below, so its cleanup has run by
        // the time the folder is counted.
        AtomicFile f(target);
        f.Stream().Write(ByteView(reinterpret_cast<const uint8_t*>("new content"), 11));
        EXPECT_EQ(test::ReadText(target), "old") << "untouched until commit";
        f.SetExecutable(true);
        f.Commit();
    }
    EXPECT_EQ(test::ReadText(target), "new content");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(AtomicFile, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode)
{
    struct Case {
        const char* what;
        int oldMode; // -1: no file before
        mode_t umask;
        bool executable;
        // A new file gets 0666 less the umask: 027 leaves 0640, and 0777 for a program leaves
        // 0750. A replaced file starts from its old mode instead, so 0600 stays and 0644 made
        // executable becomes 0755.
        int expected;
    } cases[] = {
        {"new file", -1, 027, false, 0640},
        {"new program", -1, 027, true, 0750},
        {"replaced private file", 0600, 022, false, 0600},
        {"replaced file made a program", 0644, 022, true, 0755},
    };
    // The umask belongs to the whole process, so the former one is kept here and restored after
    // the last case.
    const mode_t saved = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string target = dir / "book";
        if (c.oldMode >= 0) {
            dir.Write("book", "old");
            // chmod is not filtered by the umask, so the old file has exactly the mode of the
            // case.
            ASSERT_EQ(::chmod(target.c_str(), mode_t(c.oldMode)), 0);
        }
        ::umask(c.umask);
        ReplaceFileContents(target, Bytes(3, 1), c.executable);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(int(st.st_mode & 07777), c.expected) << std::oct << (st.st_mode & 07777);
        // umask returns the previous value while setting a new one, so this line both checks the
        // mask and resets it for the next case.
        EXPECT_EQ(::umask(022), c.umask) << "the process's umask is left as it was";
    }
    ::umask(saved);
}

TEST(AtomicFile, AbandonedWriteLeavesTheOldFileWholeAndNothingBehind)
{
    TempDir dir;
    dir.Write("project.ebp", "previous");
    try {
        // The exception destroys f without a Commit, and that destruction has to remove the
        // temporary file.
        AtomicFile f(dir / "project.ebp");
        f.Stream().Write(Bytes(1000, 7));
        throw std::runtime_error("failure half way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(test::ReadText(dir / "project.ebp"), "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(AtomicFile, ATargetNameOfTheLongestLengthCanBeReplaced)
{
    TempDir dir;
    // 255 bytes is the usual limit for one file name. Adding a suffix to the full name would
    // exceed it, so the temporary name must use a shortened one.
    const std::string name(255, 'b');
    dir.Write(name, "old");
    ReplaceFileContents(dir / name, Bytes {'n', 'e', 'w'});
    EXPECT_EQ(test::ReadText(dir / name), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(AtomicFile, MissingFolderIsAClearError)
{
    TempDir dir;
    EXPECT_THROW(AtomicFile(dir / "no/such/folder/book"), IoError);
    // An empty target is refused with the same error type as a missing folder.
    EXPECT_THROW(ReplaceFileContents("", Bytes {}), IoError);
}

TEST(AtomicFile, TemporaryFilesAreNamedAfterTheirTarget)
{
    TempDir dir;
    dir.Write("book.ebp", "old");
    AtomicFile f(dir / "book.ebp");
    const std::string name = std::filesystem::path(f.TemporaryPath()).filename().string();
    // rfind with start 0 can match only at the beginning, which makes this a prefix test.
    EXPECT_EQ(name.rfind(".book.ebp.folivo-tmp-", 0), 0u) << name;
    EXPECT_TRUE(IsTemporaryNameFor(name, "book.ebp"));
    // The name must match in full: leading dot, target in its exact letter case, marker, and
    // exactly six characters after it. Five or seven are refused.
    const struct {
        const char* name;
        const char* target;
        bool is;
    } cases[] = {
        {".book.ebp.folivo-tmp-a1B2c3", "book.ebp", true},   {".book.ebp.folivo-tmp-a1B2c", "book.ebp", false},
        {".book.ebp.folivo-tmp-a1B2c34", "book.ebp", false}, {"book.ebp.folivo-tmp-a1B2c3", "book.ebp", false},
        {".Book.ebp.folivo-tmp-a1B2c3", "book.ebp", false},  {".book.ebp.a1B2c3", "book.ebp", false},
        {".book.folivo-tmp-a1B2c3", "book.ebp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsTemporaryNameFor(c.name, c.target), c.is) << c.name;
    // A name near the system's limit is cut to its first 200 bytes.
    const std::string longName(255, 'n');
    // The shortened name is 1 + 200 + 12 + 6 = 219 bytes, well within the limit.
    EXPECT_TRUE(IsTemporaryNameFor("." + longName.substr(0, 200) + ".folivo-tmp-XXXXXX", longName));
}

// A writer killed part way leaves its temporary file; the next write to the
// same target removes it, but never one that a live writer holds, nor any
// other file.
TEST(AtomicFile, TheNextWriteRemovesTheTemporaryFileOfAKilledWriter)
{
    TempDir dir;
    dir.Write("book.ebp", "old");
    // Kill3d has the six characters of a real suffix, and no process holds this file, so it counts
    // as abandoned.
    const std::string stale = dir.Write(".book.ebp.folivo-tmp-Kill3d", "half a project");
    const std::string otherTarget = dir.Write(".other.ebp.folivo-tmp-Kill3d", "another target's");
    const std::string lookalike = dir.Write(".book.ebp.folivo-tmp-toolong", "not ours");
    std::filesystem::create_symlink(dir / "book.ebp", dir / ".book.ebp.folivo-tmp-Link3d");

    AtomicFile live(dir / "book.ebp");
    EXPECT_FALSE(std::filesystem::exists(stale)) << "removed as the next write began";
    live.Stream().Write(Bytes(10, 'L'));

    // A second writer to the same target runs from start to end while the first is still open; its
    // cleanup must pass over the first one's file.
    ReplaceFileContents(dir / "book.ebp", Bytes {'n', 'e', 'w'});
    EXPECT_TRUE(std::filesystem::exists(live.TemporaryPath())) << "a live writer's file stays";
    live.Commit();
    // The later commit wins, so the live writer's ten bytes replace "new".
    EXPECT_EQ(test::ReadText(dir / "book.ebp"), std::string(10, 'L'));
    EXPECT_TRUE(std::filesystem::exists(otherTarget));
    EXPECT_TRUE(std::filesystem::exists(lookalike));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / ".book.ebp.folivo-tmp-Link3d")) << "a link is not followed";
    // Left are the target, the other target's file, the lookalike and the link.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 4);
}

// What a second Ctrl+C calls before the program ends. It stops every later
// commit for good, so it runs in a child process.
TEST(AtomicFile, PendingTemporaryFilesAreRemovedForAProgramEndingAtOnce)
{
    TempDir dir;
    dir.Write("book", "old");
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child reports through its exit status: one for each failed expectation, ten more for
        // an unexpected exception. It leaves by _exit, which skips destructors and exit handlers,
        // so the child's copy of dir does not clean up the parent's folder.
        int failures = 0;
        try {
            AtomicFile writing(dir / "book");
            writing.Stream().Write(Bytes(100, 1));
            RemovePendingTemporaryFiles();
            failures += std::filesystem::exists(writing.TemporaryPath()) ? 1 : 0;
            try {
                writing.Commit();
                ++failures;
            } catch (const IoError&) {
            }
            try {
                // Starting a new write must fail as well, not only the commit of the one in
                // progress.
                AtomicFile later(dir / "book");
                ++failures;
            } catch (const IoError&) {
            }
        } catch (...) {
            failures += 10;
        }
        ::_exit(failures);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit status has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::ReadText(dir / "book"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}
