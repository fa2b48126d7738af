#include "book/MakeBook.h"

#include "TempDir.h"
#include "codec/ContentCodec.h"
#include "container/ResFileAccess.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "project/ProjectDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace folivo {
namespace {

namespace fs = std::filesystem;

size_t TaskCount() { return size_t(std::distance(fs::directory_iterator("/proc/self/task"), {})); }

// The threads of the process. A thread sanitizer starts a background thread
// of its own with the first thread the process makes, so one is made first.
size_t RunningThreads()
{
    static const bool warmed = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmed;
    return TaskCount();
}

// The threads left once those that ended are gone: a joined thread can stay
// listed for a moment after its join returns, so this waits (up to 2 s) for
// the count to come down to `before`; a worker still running keeps it above.
size_t ThreadsLeft(size_t before)
{
    size_t count = RunningThreads();
    for (int i = 0; i < 400 && count > before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        count = TaskCount();
    }
    return count;
}

// What the compile has before the book files: a reader program, then the project's entries.
Bytes StartImage()
{
    Bytes stub(4096);
    for (size_t i = 0; i < stub.size(); ++i)
        stub[i] = uint8_t(i * 7);
    MemoryStream image(stub);
    image.SeekToEnd();
    ProjectRecords p = NewProjectRecords();
    p.TocTree = {1, 2, 3};
    WriteProjectData(image, p);
    return image.TakeData();
}

Bytes WithoutIndex(const Bytes& image)
{
    MemoryStream stream(image);
    TResFileAccess access(stream);
    access.StripIndex();
    return stream.TakeData();
}

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A file whose open fails even for root: a socket in the folder exists but cannot be opened as a file.
void MakeSocket(const std::string& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

struct Outcome {
    bool finished = false;
    Bytes image;
    std::vector<std::string> progress;
};

// Runs WriteFiles on a copy of `start`; progress answers false on call number `stopAt` (0: never).
Outcome BuildBook(TMakeBook& maker, const Bytes& start, const std::string& sourceDir,
                  const std::vector<std::string>& include, const std::vector<std::string>& search = {},
                  size_t stopAt = 0)
{
    Outcome out;
    MemoryStream image(start);
    const auto caller = std::this_thread::get_id();
    out.finished = maker.WriteFiles(image, sourceDir, include, search, [&](std::string_view text, int step) {
        EXPECT_EQ(step, 1);
        EXPECT_EQ(std::this_thread::get_id(), caller);
        out.progress.emplace_back(text);
        return out.progress.size() != stopAt;
    });
    out.image = image.TakeData();
    return out;
}

// A source folder of files with the given contents, answering their full paths.
struct SourceFolder {
    test::TempDir dir;
    std::string root = dir / "Book";
    std::vector<std::string> paths;
    std::vector<std::string> contents;

    std::string Add(const std::string& relative, std::string content)
    {
        paths.push_back(dir.Write("Book/" + relative, content));
        contents.push_back(std::move(content));
        return paths.back();
    }
};

class MakeBookThreads : public ::testing::TestWithParam<unsigned> {};

INSTANTIATE_TEST_SUITE_P(, MakeBookThreads, ::testing::Values(1u, 4u),
                         [](const auto& info) { return "Threads" + std::to_string(info.param); });

TEST_P(MakeBookThreads, EachFileIsEncodedNamedAndFlagged)
{
    SourceFolder src;
    const std::string index = src.Add("Index.htm", "<html><title>Index</title></html>");
    src.Add("Images/Logo.GIF", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13));
    const std::string intro = src.Add("Part1/Intro.HTM", std::string(5000, 'i'));
    src.Add("Empty.txt", "");
    const Bytes start = StartImage();

    TMakeBook maker;
    maker.Threads = GetParam();
    maker.Level = 3;
    maker.ContentKey = "another";
    // The search list is compared with whole paths, ignoring case.
    const Outcome out = BuildBook(maker, start, src.root, src.paths, {UpperAscii(index), intro, src.root});

    EXPECT_TRUE(out.finished);
    const std::vector<std::string> names {"index.htm", "images\\logo.gif", "part1\\intro.htm", "empty.txt"};
    EXPECT_EQ(out.progress, names);

    MemoryStream image(out.image);
    TResFileAccess access(image);
    ASSERT_NE(access.ReadIndex(), 0u);
    const auto& entries = access.Index().Entries();
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[0].EntryName, "SourceInfo");
    EXPECT_EQ(entries[5].EntryName, "Global");
    EXPECT_EQ(entries[6].DataOffset, WithoutIndex(start).size()); // the files follow the settings entries

    const Bytes extras[] = {{0, 1}, {0, 0}, {0, 1}, {0, 0}};
    for (size_t i = 0; i < names.size(); ++i) {
        const TResIdxEntry& e = entries[6 + i];
        EXPECT_EQ(e.EntryName, names[i]);
        EXPECT_EQ(e.ExtraSize, 2u) << names[i];
        EXPECT_EQ(e.ExtraData, extras[i]) << names[i];
        const auto stored = access.GetEntryBytes(names[i]);
        ASSERT_TRUE(stored) << names[i];
        const Bytes plain = ToBytes(src.contents[i]);
        EXPECT_EQ(*stored, EncodeEntry(plain, 3, "another")) << names[i];
        EXPECT_EQ(DecodeEntry(*stored, "another"), plain) << names[i];
    }
    // An empty file is stored as the enciphered framing of an empty stream, never as nothing.
    EXPECT_EQ(entries[9].DataSize, 20u);
    EXPECT_TRUE(access.GetEntryBytes("IMAGES\\LOGO.GIF"));
}

TEST_P(MakeBookThreads, AnEmptyIncludeListRewritesTheIndexUnchanged)
{
    const Bytes start = StartImage();
    TMakeBook maker;
    maker.Threads = GetParam();
    const Outcome out = BuildBook(maker, start, "/nowhere", {});
    EXPECT_TRUE(out.finished);
    EXPECT_TRUE(out.progress.empty());
    EXPECT_EQ(out.image, start);
}

TEST_P(MakeBookThreads, StoppingAfterTheThirdFileLeavesThreeBlocksAndNoIndex)
{
    SourceFolder src;
    for (int i = 0; i < 8; ++i)
        src.Add("f" + std::to_string(i) + ".htm", std::string(1000 * i + 1, char('a' + i)));
    const Bytes start = StartImage();
    const size_t threadsBefore = RunningThreads();

    TMakeBook maker;
    maker.Threads = GetParam();
    const Outcome out = BuildBook(maker, start, src.root, src.paths, {}, 3);

    EXPECT_FALSE(out.finished);
    EXPECT_EQ(out.progress, (std::vector<std::string> {"f0.htm", "f1.htm", "f2.htm"}));
    Bytes expected = WithoutIndex(start);
    for (int i = 0; i < 3; ++i) {
        const Bytes block = EncodeEntry(ToBytes(src.contents[i]), maker.Level, maker.ContentKey);
        expected.insert(expected.end(), block.begin(), block.end());
    }
    EXPECT_EQ(out.image, expected);
    EXPECT_EQ(ThreadsLeft(threadsBefore), threadsBefore);
}

// What AfterFiles adds follows the files under the one index written at
// the end; a run that stops early never calls it.
TEST_P(MakeBookThreads, AfterFilesAddsEntriesUnderTheSameIndex)
{
    SourceFolder src;
    for (int i = 0; i < 3; ++i)
        src.Add("page" + std::to_string(i), std::string(3000, char('a' + i)));
    const Bytes start = StartImage();
    const Bytes language = ToBytes("[Language]\nName=English\n");

    TMakeBook maker;
    maker.Threads = GetParam();
    int calls = 0;
    maker.AfterFiles = [&](TResFileAccess& container) {
        ++calls;
        container.AddEntry(ByteView(language), "Language");
    };
    const Outcome out = BuildBook(maker, start, src.root, src.paths);
    EXPECT_TRUE(out.finished);
    EXPECT_EQ(calls, 1);

    Bytes expected = WithoutIndex(start);
    for (int i = 0; i < 3; ++i) {
        const Bytes block = EncodeEntry(ToBytes(src.contents[i]), maker.Level, maker.ContentKey);
        expected.insert(expected.end(), block.begin(), block.end());
    }
    expected.insert(expected.end(), language.begin(), language.end());
    EXPECT_EQ(WithoutIndex(out.image), expected); // one index, at the very end
    MemoryStream image(out.image);
    TResFileAccess access(image);
    access.ReadIndex();
    ASSERT_EQ(access.Index().Count(), 6u + 3u + 1u); // settings entries, files, the added one
    EXPECT_EQ(access.Index().Entries().back().EntryName, "Language");
    EXPECT_EQ(access.GetEntryBytes("language"), language);

    const Outcome stopped = BuildBook(maker, start, src.root, src.paths, {}, 2);
    EXPECT_FALSE(stopped.finished);
    EXPECT_EQ(calls, 1);
}

// A file the book cannot take ends the run by name, after the files before
// it: never skipped, or the book would lack it in silence. A socket cannot
// be opened; a named pipe could, and its read would wait for a writer for ever.
TEST_P(MakeBookThreads, AFileTheBookCannotTakeRaisesNamingIt)
{
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* says;
    } kinds[] = {
        {"missing", [](const std::string&) {}, "is missing"},
        {"link to nothing", [](const std::string& p) { fs::create_symlink(p + ".nowhere", p); }, "symbolic link to"},
        {"folder", [](const std::string& p) { fs::create_directories(p); }, "is a folder"},
        {"socket", [](const std::string& p) { MakeSocket(p); }, "not a regular file"},
        {"named pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "not a regular file"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        SourceFolder src;
        std::vector<std::string> include;
        for (int i = 0; i < 8; ++i)
            include.push_back(src.Add("f" + std::to_string(i) + ".htm", std::string(20000, char('a' + i))));
        const std::string locked = src.root + "/Locked.htm";
        kind.make(locked);
        include.insert(include.begin() + 3, locked);
        const size_t threadsBefore = RunningThreads();

        TMakeBook maker;
        maker.Threads = GetParam();
        MemoryStream image(StartImage());
        std::vector<std::string> progress;
        try {
            maker.WriteFiles(image, src.root, include, {}, [&](std::string_view text, int) {
                progress.emplace_back(text);
                return true;
            });
            FAIL() << "no error";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + locked + "\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(kind.says), std::string::npos) << e.what();
        }
        // The files before it went in, in order; no worker is left behind.
        EXPECT_EQ(progress, (std::vector<std::string> {"f0.htm", "f1.htm", "f2.htm"}));
        EXPECT_EQ(ThreadsLeft(threadsBefore), threadsBefore);
    }
}

// A file past what an entry can hold is refused by name before it is read
// (the sparse file takes no disk; reading it would take 4 GiB of memory).
TEST_P(MakeBookThreads, AFileOfFourGibibytesOrMoreIsRefusedUnread)
{
    SourceFolder src;
    src.Add("small.htm", "page");
    const std::string huge = src.Add("huge.bin", "");
    fs::resize_file(huge, (uint64_t(4) << 30) + 1);

    TMakeBook maker;
    maker.Threads = GetParam();
    MemoryStream image(StartImage());
    try {
        maker.WriteFiles(image, src.root, src.paths, {}, nullptr);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(huge), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("4 GiB"), std::string::npos) << e.what();
    }
}

TEST_P(MakeBookThreads, AnErrorInTheProgressCallbackLeavesNoWorkerRunning)
{
    SourceFolder src;
    for (int i = 0; i < 12; ++i)
        src.Add("page" + std::to_string(i), std::string(30000, 'x'));
    const size_t threadsBefore = RunningThreads();

    TMakeBook maker;
    maker.Threads = GetParam();
    MemoryStream image(StartImage());
    int calls = 0;
    EXPECT_THROW(maker.WriteFiles(image, src.root, src.paths, {},
                                  [&](std::string_view, int) {
                                      if (++calls == 2)
                                          throw std::runtime_error("stop");
                                      return true;
                                  }),
                 std::runtime_error);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ThreadsLeft(threadsBefore), threadsBefore);
}

// Many files of mixed sizes and kinds, some missing, some searched.
TEST(MakeBook, TheOutputIsTheSameForAnyThreadCount)
{
    SourceFolder src;
    std::vector<std::string> include;
    std::vector<std::string> search;
    std::mt19937 random(2026);
    for (int i = 0; i < 60; ++i) {
        const std::string name = "Part" + std::to_string(i % 4) + "/Page" + std::to_string(i) + ".htm";
        const size_t size = i % 7 == 0 ? 0 : size_t(random() % (i % 5 == 0 ? 600000 : 20000));
        std::string content(size, ' ');
        for (auto& c : content)
            c = i % 2 ? char(random()) : char('a' + random() % 4); // incompressible or text-like
        include.push_back(src.Add(name, content));
        if (i % 3 == 0)
            search.push_back(include.back());
    }
    const Bytes start = StartImage();

    TMakeBook maker;
    maker.Threads = 1;
    const Outcome reference = BuildBook(maker, start, src.root, include, search);
    ASSERT_TRUE(reference.finished);
    EXPECT_EQ(reference.progress.size(), 60u);
    MemoryStream image(reference.image);
    TResFileAccess access(image);
    access.ReadIndex();
    EXPECT_EQ(access.Index().Count(), 66u);

    for (unsigned threads : {2u, 3u, 4u, 0u}) {
        maker.Threads = threads;
        const Outcome out = BuildBook(maker, start, src.root, include, search);
        EXPECT_TRUE(out.finished) << threads;
        EXPECT_EQ(out.progress, reference.progress) << threads;
        EXPECT_TRUE(out.image == reference.image) << threads;
    }
}

// Three large neighbours among small files: two may be encoded side by
// side, the third must wait for room, and none may wait for ever.
TEST(MakeBook, FilesLargerThanTheMemoryBudgetStillGoThrough)
{
    SourceFolder src;
    std::mt19937 random(7);
    for (int i = 0; i < 7; ++i) {
        const size_t size = (i >= 2 && i <= 4) ? (24u << 20) : 1000u;
        std::string content(size, ' ');
        for (auto& c : content)
            c = char(random());
        src.Add("f" + std::to_string(i), content);
    }
    const Bytes start = StartImage();

    TMakeBook maker;
    maker.Level = 0;
    maker.Threads = 1;
    const Outcome reference = BuildBook(maker, start, src.root, src.paths);
    maker.Threads = 4;
    const Outcome parallel = BuildBook(maker, start, src.root, src.paths);
    EXPECT_TRUE(parallel.finished);
    EXPECT_EQ(parallel.progress.size(), 7u);
    EXPECT_TRUE(parallel.image == reference.image);
}

// A book on disk is written in gathered pieces (large entries straight
// through); it must hold exactly what a book in memory holds, also when the
// build is stopped part way.
TEST(MakeBook, AFileImageHoldsWhatAMemoryImageHolds)
{
    SourceFolder src;
    std::mt19937 random(3);
    for (int i = 0; i < 40; ++i) {
        const size_t size = i % 13 == 5 ? (3u << 20) : size_t(random() % 300000);
        std::string content(size, ' ');
        for (auto& c : content)
            c = char(random()); // incompressible: the stored forms are as large as the files
        src.Add("page" + std::to_string(i), content);
    }
    const Bytes start = StartImage();

    for (const size_t stopAt : {size_t(0), size_t(25)}) {
        SCOPED_TRACE(stopAt);
        TMakeBook maker;
        maker.Threads = 2;
        maker.Level = 1;
        const Outcome inMemory = BuildBook(maker, start, src.root, src.paths, {}, stopAt);

        const std::string path = src.dir / "book.bin";
        size_t calls = 0;
        bool finished;
        {
            FileStream file(path, FileStream::Mode::Create);
            file.Write(start);
            finished = maker.WriteFiles(file, src.root, src.paths, {},
                                        [&](std::string_view, int) { return ++calls != stopAt; });
        }
        EXPECT_EQ(finished, inMemory.finished);
        EXPECT_TRUE(ReadFileBytes(path) == inMemory.image);
    }
}

// The parallel encoder's memory rule, case by case. Which file a worker
// claims when is up to the scheduler, so the state that deadlocks a build
// (later files encoded and waiting hold the budget, the file the book waits
// for needs more than is left) is set up here directly.
TEST(MakeBook, TheFileToBeAppendedNextMayAlwaysStart)
{
    constexpr uint64_t MiB = 1u << 20;
    struct Case {
        const char* what;
        size_t index, nextToAppend;
        uint64_t reserved, held, largestHeld;
        bool mayStart;
    } cases[] = {
        {"the next file, later files hold the whole budget", 5, 5, 32 * MiB, 8 * MiB, 8 * MiB, true},
        {"the next file, later large files hold twice its size", 5, 5, 100 * MiB, 50 * MiB, 50 * MiB, true},
        {"a later file waits when the budget is full", 6, 5, 32 * MiB, 8 * MiB, 8 * MiB, false},
        {"a later file starts within the budget", 6, 5, 20 * MiB, 12 * MiB, 12 * MiB, true},
        {"a later file one byte over the budget waits", 6, 5, 20 * MiB, 12 * MiB + 1, 12 * MiB, false},
        {"two of the largest files fit side by side", 7, 5, 50 * MiB, 50 * MiB, 50 * MiB, true},
        {"a third large file waits", 8, 5, 100 * MiB, 50 * MiB, 50 * MiB, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MayStartEncoding(c.index, c.nextToAppend, c.reserved, c.held, c.largestHeld), c.mayStart) << c.what;
}

} // namespace
} // namespace folivo
