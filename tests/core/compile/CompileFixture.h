#pragma once

#include "book/CompileProject.h"
#include "container/ResFileAccess.h"
#include "io/AtomicFile.h"
#include "io/Paths.h"
#include "io/WriteLog.h"
#include "project/ProjectFile.h"

#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <cstdio>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace folivo::test {

// The bytes 0..255 four times: a file no text tool would treat kindly.
inline std::string BinaryContent()
{
    std::string s;
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 256; ++i)
            s += char(i);
    return s;
}

// A source folder, a stand-in reader program, a language file and an output
// folder holding an earlier book; the trace log goes to the test's folder.
class CompileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        source = dir.Folder() + "src/";
        dir.Write("src/index.html", "<html><title>Home</title></html>");
        dir.Write("src/sub/Page.HTM", "<title>Page</title>");
        dir.Write("src/pic.bin", BinaryContent());
        dir.Write("src/empty.txt", "");
        stub = dir.Write("interface.dll", "MZ" + std::string(3000, 'S'));
        language = dir.Write("English.ini", "[Language]\r\neBook=Livre\r\n");
        outputFolder = dir / "out";
        output = outputFolder + "/book";
        dir.Write("out/book", "OLD BOOK");
        log = dir / "log.txt";
        SetLogFileName(log);
        SetCommandLine(std::vector<std::string> {"/debug"});
    }
    void TearDown() override
    {
        SetCommandLine(std::vector<std::string> {});
        for (int fd : sockets_)
            ::close(fd);
    }

    // A project made from the source folder as the desktop program makes it.
    CompileInputs Inputs()
    {
        ProjectFile project("eBook");
        project.ChooseSourceFolder(source);
        project.Records.Source.SetOutputFile(output);
        CompileInputs in = GatherCompileInputs(project.Collect(), project.Files);
        in.StubPath = stub;
        in.LanguagePath = language;
        in.Threads = 2;
        return in;
    }

    // The log's texts, without their time stamps.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadText(log));
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line.size() > 24 ? line.substr(24) : "");
        }
        return lines;
    }

    // Names in the output folder: the earlier book only, no temporary file.
    std::set<std::string> OutputFolderNames() const
    {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(outputFolder))
            names.insert(e.path().filename().string());
        return names;
    }

    // A path that exists but cannot be opened for reading, even by root.
    std::string MakeSocket(const std::string& relative)
    {
        const std::string path = dir / relative;
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        sockets_.push_back(fd);
        return path;
    }

    TempDir dir;
    std::string source, stub, language, outputFolder, output, log;

private:
    std::vector<int> sockets_;
};

// A book's entries in index order.
inline std::vector<TResIdxEntry> BookEntries(const std::string& path)
{
    FileStream file(path, FileStream::Mode::Read);
    TResFileAccess access(file);
    EXPECT_NE(access.ReadIndex(), 0u) << path;
    return access.Index().Entries();
}

inline Bytes EntryData(const std::string& path, const TResIdxEntry& entry)
{
    FileStream file(path, FileStream::Mode::Read);
    return file.ReadAt(entry.DataOffset, entry.DataSize);
}

inline Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

} // namespace folivo::test
