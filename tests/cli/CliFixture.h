/*
 * Gives command line tests a scene on disk and the means to look at results. SetUp writes the book
 * folder and the reader file into one temporary folder and fills in the paths that tests pass on.
 * Run hands the arguments to RunCli together with a second temporary folder. The static helpers
 * turn an output folder or JSON text into names a test can compare.
 */
#pragma once

#include "RunCli.h"

#include "io/Paths.h"
#include "io/Stream.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>

namespace folivo::test {

// A book folder with nested subfolders, mixed-case names, an empty file and
// a binary file; a stand-in reader program; folders for the outputs.
class CliFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        files = {
            {"index.html", "<html><head><title>Start</title></head><body>Hello</body></html>"},
            {"Chapter1/Intro.HTM", "<TITLE>Intro</TITLE>"},
            {"Chapter1/Part A/Deep/Notes.txt", "notes\r\n"},
            {"Styles/Main.CSS", "body { color: red }"},
            {"Empty.txt", ""},
            {"Pictures/Logo.PNG", Binary()},
        };
        for (const auto& [path, content] : files)
            dir.Write("book/" + path, content);
        source = dir / "book";
        // The literal is split after \x7f because a hex escape takes in as many hex digits as
        // follow, and the E of ELF is one.
        stub = dir.Write("reader.dll", "\x7f"
                                       "ELF stand-in reader " +
                                           std::string(5000, 'R'));
        // This is just a path so far; a test creates the file with `new` or `convert`.
        project = dir / "p.ebp";
        std::filesystem::create_directories(dir / "out");
        book = dir / "out/Book";
    }

    static std::string Binary()
    {
        std::string s;
        // Since 7 and 256 share no factor, 256 steps run through every byte value once, NUL and
        // line ends included: 0, 7, 14, up to 252, then 3.
        for (int i = 0; i < 2048; ++i)
            s += char((i * 7) & 0xFF);
        return s;
    }

    CliResult Run(const std::vector<std::string>& args) { return RunCli(args, scratch); }

    // The names in a folder, recursively, relative and with '/'.
    static std::set<std::string> FilesBelow(const std::string& folder)
    {
        std::set<std::string> names;
        if (!std::filesystem::exists(folder))
            return names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (!e.is_directory())
                names.insert(std::filesystem::relative(e.path(), folder).string());
        return names;
    }

    // The "name" values of `info --json`, in order, unescaped.
    static std::vector<std::string> JsonEntryNames(const std::string& json)
    {
        std::vector<std::string> names;
        // The pattern steps over a backslash together with the character after it, so an escaped
        // quote does not end the name.
        static const std::regex name(R"re("name": "((?:[^"\\]|\\.)*)")re");
        for (auto it = std::sregex_iterator(json.begin(), json.end(), name); it != std::sregex_iterator(); ++it)
            names.push_back(std::regex_replace((*it)[1].str(), std::regex(R"(\\\\)"), "\\"));
        return names;
    }

    TempDir dir;
    TempDir scratch;
    std::map<std::string, std::string> files; // relative path -> content
    std::string source, stub, project, book;
};

} // namespace folivo::test
