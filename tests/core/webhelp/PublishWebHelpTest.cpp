#include "webhelp/PublishWebHelp.h"

#include "io/Error.h"
#include "project/ProjectFile.h"
#include "TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace folivo::webhelp {
namespace {

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::map<std::string, std::string> FilesBelow(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            files[fs::relative(e.path(), folder).string()] = Read(e.path());
    return files;
}

// The index script's value.
nlohmann::json IndexOf(const std::string& script)
{
    const std::string head = "window.folivoSearchIndex = ";
    EXPECT_TRUE(script.starts_with(head) && script.ends_with(";\n"));
    return nlohmann::json::parse(script.substr(head.size(), script.size() - head.size() - 2));
}

// A small book: a start page named like the help's own frame page, a page
// with a spaced non-ASCII name, a page left out of the search, a picture,
// and the plain-text source of a page.
class PublishWebHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("book/index.html", "<title>Start</title><p>alpha <a href=\"sub/my%20p%C3%A4ge.html\">next</a>");
        dir.Write("book/sub/my p\xC3\xA4ge.html",
                  "<title>P\xC3\xA4ge & more</title><p>beta \xE4\xB8\xAD\xE6\x96\x87 gamma");
        dir.Write("book/secret.html", "<title>Secret</title><p>hushword");
        dir.Write("book/pic.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
        dir.Write("book/_sources/index.rst.txt", "alpha source");
        dir.Write("book/notes.txt", "plainword");
        project.ChooseSourceFolder(dir / "book");
        project.AutoToc();
        const Tree& tree = project.Files.Nodes();
        for (size_t i = 0; i < tree.Count(); ++i)
            if (tree.NodeAt(i)->Value(SourceColumn::RealPath).Text().ends_with("secret.html"))
                project.Files.ClickSearch(tree.NodeAt(i));
        out = dir / "site";
    }

    WebHelpOutcome Publish(bool force = false)
    {
        WebHelpOptions options;
        options.OutputDir = out;
        options.Force = force;
        options.Threads = 3;
        return PublishWebHelp(GatherWebHelpInputs(project), options);
    }

    test::TempDir dir;
    ProjectFile project {"eBook"};
    std::string out;
};

TEST_F(PublishWebHelpTest, CopiesTheBookAndAddsTheHelp)
{
    const WebHelpOutcome outcome = Publish();
    EXPECT_EQ(outcome.FramePage, "help.html"); // the book has an index.html of its own
    EXPECT_EQ(outcome.AssetFolder, "_folivo");
    EXPECT_EQ(outcome.Files, 6u);
    EXPECT_EQ(outcome.Indexed, 3u); // index.html, my päge.html, notes.txt
    const auto files = FilesBelow(out);
    for (const char* name :
         {"index.html", "sub/my p\xC3\xA4ge.html", "secret.html", "pic.png", "_sources/index.rst.txt"})
        EXPECT_EQ(files.at(name), Read(dir / (std::string("book/") + name))) << name;
    EXPECT_EQ(files.size(), 6u + 4u); // the frame page, script, style and index

    const std::string frame = files.at("help.html");
    EXPECT_NE(frame.find("<title>Start</title>"), std::string::npos);
    EXPECT_NE(frame.find("src=\"index.html\""), std::string::npos);
    EXPECT_NE(frame.find("<a href=\"sub/my%20p%C3%A4ge.html\" target=\"page\">P\xC3\xA4ge &amp; more</a>"),
              std::string::npos);

    const std::string index = files.at("_folivo/search-index.js");
    const nlohmann::json parsed = IndexOf(index);
    EXPECT_EQ(parsed["terms"]["alpha"], "0:1"); // once: not again from its source
    EXPECT_EQ(parsed["terms"]["\xE4\xB8\xAD"], "2:3");
    EXPECT_TRUE(parsed["terms"].contains("plainword"));
    EXPECT_EQ(parsed["pages"][2][0], "sub/my%20p%C3%A4ge.html");
    EXPECT_EQ(parsed["pages"][2][1], "P\xC3\xA4ge & more");
    // The page left out of the search is in the help but not in its index.
    EXPECT_EQ(index.find("hushword"), std::string::npos);
    EXPECT_EQ(index.find("secret"), std::string::npos);
    EXPECT_NE(frame.find("secret.html"), std::string::npos);

    // Every link of the contents leads to a file of the help, and every
    // included file is in it once.
    size_t links = 0;
    for (size_t at = frame.find("<a href=\""); at != std::string::npos; at = frame.find("<a href=\"", at + 1)) {
        const size_t from = at + 9;
        std::string href = frame.substr(from, frame.find('"', from) - from);
        href = href.substr(0, href.find('#'));
        std::string name;
        for (size_t i = 0; i < href.size(); ++i)
            if (href[i] == '%') {
                name += char(std::stoi(href.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                name += href[i];
            }
        if (frame.compare(from - 9 - 4, 4, "<li>") != 0)
            continue; // the About links
        EXPECT_TRUE(files.contains(name)) << href;
        ++links;
    }
    EXPECT_EQ(links, 6u);
}

// The links of the frame page's contents, in order, decoded to the help's
// file names, each with its place on the page ("" for none).
std::vector<std::pair<std::string, std::string>> ContentsLinks(const std::string& frame)
{
    auto decode = [](const std::string& href) {
        std::string name;
        for (size_t i = 0; i < href.size(); ++i)
            if (href[i] == '%' && i + 2 < href.size()) {
                name += char(std::stoi(href.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                name += href[i];
            }
        return name;
    };
    std::vector<std::pair<std::string, std::string>> links;
    const std::string open = "<li><a href=\"";
    for (size_t at = frame.find(open); at != std::string::npos; at = frame.find(open, at + 1)) {
        const size_t from = at + open.size();
        std::string href = frame.substr(from, frame.find('"', from) - from);
        for (size_t amp = href.find("&amp;"); amp != std::string::npos; amp = href.find("&amp;", amp + 1))
            href.replace(amp, 5, "&");
        const size_t hash = href.find('#');
        links.emplace_back(decode(href.substr(0, hash)), hash == std::string::npos ? "" : href.substr(hash + 1));
    }
    return links;
}

// A book path ('\\' between folders) as a path below the book's folder here.
std::string BookToDisk(std::string_view path)
{
    std::string disk(path);
    std::replace(disk.begin(), disk.end(), '\\', '/');
    return disk;
}

// Round trip: every included file is in the help once and as it was, and
// every contents entry of the project leads to its file in the help, place
// on the page kept, whatever the file is and however it is named.
TEST(WebHelpRoundTrip, EveryFileOnceAndEveryEntryResolves)
{
    test::TempDir dir;
    dir.Write("book/a.html", "<title>A</title><h2 id=\"sec\">Section</h2>");
    dir.Write("book/manual.pdf", "%PDF-1.4 not a page");
    dir.Write("book/sub dir/\xC3\xBC & 100%.html", "<title>Odd</title><p id=\"x y\">odd");
    dir.Write("book/hash#name.html", "<title>Hash</title>");
    dir.Write("book/pics/p.png", "png");
    dir.Write("book/_sources/a.rst.txt", "A source");
    dir.Write("book/left out.html", "<title>Out</title>");
    ProjectFile project {"eBook"};
    project.ChooseSourceFolder(dir / "book");
    project.AutoToc();
    // Entries with places on their pages, one of them escaped as a link writes it.
    Tree& toc = project.Toc.Nodes();
    toc.SetValue(project.Toc.Insert(project.Toc.Root(), "Section"), TocColumn::ResPath, "a.html#sec");
    toc.SetValue(project.Toc.Insert(project.Toc.Root(), "Place"), TocColumn::ResPath,
                 "sub dir\\\xC3\xBC & 100%.html#x%20y");
    toc.SetValue(project.Toc.Insert(project.Toc.Root(), "Hash"), TocColumn::ResPath, "hash#name.html#top");
    // A file the book leaves out: the entry stays, without a link, and is said.
    const Tree& files = project.Files.Nodes();
    for (size_t i = 0; i < files.Count(); ++i)
        if (files.NodeAt(i)->Value(SourceColumn::RealPath).Text().ends_with("left out.html"))
            project.Files.ClickInclude(files.NodeAt(i));

    // What the project says: the included files and the entries' targets, in order.
    std::map<std::string, std::string> included;
    for (size_t i = 0; i < files.Count(); ++i) {
        const TreeNode* node = files.NodeAt(i);
        if (!node->HasChildren() && !node->Value(SourceColumn::IsDir).IsTrue() &&
            node->Value(SourceColumn::Include).IsTrue()) {
            const std::string path = node->Value(SourceColumn::RealPath).Text();
            included[fs::relative(path, dir / "book").string()] = Read(path);
        }
    }
    std::vector<std::pair<std::string, std::string>> targets;
    size_t leftOut = 0;
    for (size_t i = 0; i < toc.Count(); ++i) {
        const std::string path = toc.NodeAt(i)->Value(TocColumn::ResPath).Text();
        if (path.empty())
            continue;
        const TocTarget target =
            SplitTocPath(path, [&](std::string_view f) { return fs::exists(fs::path(dir / "book") / BookToDisk(f)); });
        if (BookToDisk(target.File) == "left out.html")
            ++leftOut;
        else
            targets.emplace_back(BookToDisk(target.File), target.Fragment);
    }
    ASSERT_EQ(leftOut, 1u);
    ASSERT_GE(targets.size(), 7u);

    WebHelpOptions options;
    options.OutputDir = dir / "site";
    const WebHelpOutcome outcome = PublishWebHelp(GatherWebHelpInputs(project), options);
    std::map<std::string, std::string> written = FilesBelow(dir / "site");
    const std::string frame = written.at(outcome.FramePage);
    for (const std::string& own : {outcome.FramePage, outcome.AssetFolder + "/help.js",
                                   outcome.AssetFolder + "/help.css", outcome.AssetFolder + "/search-index.js"})
        EXPECT_EQ(written.erase(own), 1u) << own;
    EXPECT_EQ(written, included);
    EXPECT_EQ(ContentsLinks(frame), targets);
    ASSERT_EQ(outcome.Notes.size(), 1u);
    EXPECT_NE(outcome.Notes[0].find("left out.html"), std::string::npos);
}

// A page too large to search is copied, left out of the index and named.
TEST_F(PublishWebHelpTest, AHugePageIsCopiedButNotSearched)
{
    std::string huge = "<title>Huge</title><p>";
    while (huge.size() <= kMaxIndexedPageBytes)
        huge += "hugeword ";
    dir.Write("book/huge.html", huge);
    project.Refresh();
    const WebHelpOutcome outcome = Publish();
    EXPECT_EQ(fs::file_size(fs::path(out) / "huge.html"), huge.size());
    EXPECT_EQ(Read(fs::path(out) / "_folivo/search-index.js").find("hugeword"), std::string::npos);
    EXPECT_EQ(outcome.Notes,
              (std::vector<std::string> {"\"huge.html\" is larger than 32 MB; it is left out of the search"}));
}

TEST_F(PublishWebHelpTest, SameBytesTwice)
{
    Publish();
    const auto first = FilesBelow(out);
    fs::rename(out, dir / "first");
    Publish();
    EXPECT_EQ(FilesBelow(out), first);
}

TEST_F(PublishWebHelpTest, RefusesAFolderInUseUnlessForced)
{
    dir.Write("site/keep.txt", "mine");
    EXPECT_THROW(Publish(), Error);
    EXPECT_EQ(Read(dir / "site/keep.txt"), "mine");
    Publish(true);
    EXPECT_FALSE(fs::exists(dir / "site/keep.txt"));
    EXPECT_TRUE(fs::exists(dir / "site/help.html"));
    // Nothing is left beside the folder.
    size_t beside = 0;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        beside += e.path().filename().string().starts_with(".site") ? 1 : 0;
    EXPECT_EQ(beside, 0u);
    // An empty folder is taken as it is.
    fs::remove_all(out);
    fs::create_directories(out);
    EXPECT_NO_THROW(Publish());

    // Never over the book's own files, forced or not.
    out = dir / "book";
    EXPECT_THROW(Publish(true), Error);
    out = dir.Path();
    EXPECT_THROW(Publish(true), Error);
    EXPECT_TRUE(fs::exists(dir / "book/index.html"));
    out = dir / "book/pic.png";
    EXPECT_THROW(Publish(true), Error);
}

// A stop and a failure leave the folder as it was and nothing beside it.
TEST_F(PublishWebHelpTest, StopAndFailureWriteNothing)
{
    dir.Write("site/keep.txt", "mine");
    WebHelpOptions options;
    options.OutputDir = out;
    options.Force = true;
    options.Progress = [](size_t done, size_t) { return done < 2; };
    const WebHelpInputs inputs = GatherWebHelpInputs(project);
    EXPECT_TRUE(PublishWebHelp(inputs, options).Stopped);
    EXPECT_EQ(FilesBelow(out), (std::map<std::string, std::string> {{"keep.txt", "mine"}}));

    options.Progress = {};
    fs::remove(dir / "book/secret.html");
    try {
        PublishWebHelp(inputs, options);
        ADD_FAILURE() << "a file gone after gathering must fail the publish";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(dir / "book/secret.html"), std::string::npos) << e.what();
    }
    EXPECT_EQ(FilesBelow(out), (std::map<std::string, std::string> {{"keep.txt", "mine"}}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2); // book, site
}

TEST(HelpNamesTest, TheHelpsNamesAvoidTheBooks)
{
    auto names = [](std::vector<std::string> list) {
        std::vector<WebHelpFile> files;
        for (auto& name : list)
            files.push_back({name, "/x/" + name, true});
        return HelpNames(files);
    };
    using Names = std::pair<std::string, std::string>;
    EXPECT_EQ(names({"a.html"}), (Names {"index.html", "_folivo"}));
    EXPECT_EQ(names({"INDEX.HTML", "Help.html", "_Folivo/x.css"}), (Names {"help-2.html", "_folivo-2"}));
    EXPECT_EQ(names({"index.html/inner.html", "_folivo"}), (Names {"help.html", "_folivo-2"}));
}

TEST(PagesToIndexTest, SearchFlagAndSourcesOfPages)
{
    const std::vector<WebHelpFile> files {
        {"a.html", "", true},
        {"b.htm", "", false},
        {"_sources/a.rst.txt", "", true},
        {"a.txt", "", true},
        {"other.txt", "", true},
        {"pic.png", "", true},
        {"b.txt", "", true},
        {"deep/_src/x/a.txt", "", true},
        {"x/a.txt", "", true}, // one folder more, not two
        // A page whose name holds a dot, and its source.
        {"whatsnew/3.4.html", "", true},
        {"_sources/whatsnew/3.4.rst.txt", "", true},
    };
    // b.htm is not searched, so its text source is the only place of its words.
    EXPECT_EQ(PagesToIndex(files),
              (std::vector<bool> {true, false, false, false, true, false, true, true, false, true, false}));
}

} // namespace
} // namespace folivo::webhelp
