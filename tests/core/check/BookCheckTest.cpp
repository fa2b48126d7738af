/*
 * Builds a small book in a temporary folder, runs the check over it and compares the findings with
 * exact expected text, order and counts. The fixture writes pages and a project; a test then
 * alters the files, the contents or the options, gathers inputs from the project and hands them to
 * the check. Gathering and checking are separate steps, so a file can be changed between them to
 * see what the check itself reads from disk. A test that adds files to the folder refreshes the
 * project before it gathers.
 */
#include "check/BookCheck.h"
#include "check/ScanCache.h"

#include "project/ProjectFile.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace folivo {
namespace {

// A small book with exactly one case of each finding, and references that
// are right and must not be reported.
class BookCheckTest : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture, so one test's changes never reach another. The
    // number after each line of index.html is the line the findings report; adding or removing a
    // line there shifts the expectations of several tests.
    void SetUp() override
    {
        dir.Write("book/index.html",
                  "<html><head><title>Home</title><link rel=stylesheet href=style.css></head><body>\n" // 1
                  "<h1 id=top-part>Home</h1>\n" // 2
                  "<a href=\"sub/page.html?x=1#sec\">ok: query and fragment</a>\n" // 3
                  "<a href=\"My%20File.html\">ok: percent-encoded</a>\n" // 4
                  "<a href=\"#top-part\">ok: fragment only</a>\n" // 5
                  "<a href=\"missing.html\">missing</a>\n" // 6
                  "<img src=\"excluded.png\">\n" // 7
                  "<a href=\"sub/page.html#nowhere\">no such id</a>\n" // 8
                  "<a href=\"SUB/Page.html\">other case</a>\n" // 9
                  "<a href=\"file:///home/me/book/x.html\">local</a>\n" // 10
                  "<a href=\"http://example.com/\">external</a> <a href=\"mailto:a@b.c\">mail</a>\n" // 11
                  "<a href=\"sub/based.html\">base</a> <a href=notitle.html>n</a>\n" // 12
                  "<a href=dup1.html>1</a> <a href=dup2.html>2</a>\n" // 13
                  "</body></html>");
        dir.Write("book/sub/page.html",
                  "<title>Page</title><h2 id=sec>S</h2><a href=\"../index.html#top-part\">up</a>");
        // The base turns "logo.png" into pics/logo.png, which exists. Resolved against sub/
        // instead, the picture would show up as a missing target.
        dir.Write("book/sub/based.html", "<title>Based</title><base href=\"../pics/\"><img src=\"logo.png\">");
        dir.Write("book/My File.html", "<title>Spaced</title>");
        // A title of one blank counts as no title, so this page gives the no-title warning.
        dir.Write("book/notitle.html", "<html><head><title> </title></head></html>");
        dir.Write("book/dup1.html", "<title>Same</title>");
        // The blanks round the title are dropped before comparing, so it equals that of dup1.html
        // and both pages are reported.
        dir.Write("book/dup2.html", "<title> Same </title>");
        dir.Write("book/orphan.html", "<title>Orphan</title>");
        dir.Write("book/draft.html", "<title>Draft</title>");
        dir.Write("book/style.css", "body {\n background: url('pics/logo.png') }");
        dir.Write("book/pics/logo.png", "png");
        dir.Write("book/excluded.png", "png");
        // The two names differ only in case, so the folder has to be on a file system that keeps
        // them apart; otherwise the second write would replace the first and no collision could be
        // found.
        dir.Write("book/Dup.txt", "a");
        dir.Write("book/dup.txt", "b");

        // Keeps its trailing slash: expected texts append file names to it directly, and one test
        // cuts it off the front of a disk path by its length.
        folder = dir / "book/";
        project.ChooseSourceFolder(folder);
        ASSERT_TRUE(project.Files.ChooseStartPage("index.html", folder));
        // One click on each takes the file out of the book while it stays on disk, which is what
        // sets "not-included" apart from "missing-target".
        for (const char* name : {"excluded.png", "draft.html"})
            ASSERT_TRUE(project.Files.ClickInclude(Node(name)));
        // With the table switched off, contents entries would not count as links to their pages.
        project.Records.Source.SetEnableToc(true);
        project.Toc.Clear("eBook");
        Tree& toc = project.Toc.Nodes();
        TreeNode* root = project.Toc.Root();
        toc.Append(root, {"Home", "index.html"});
        // The creation index is kept because a finding names its contents entry by that number;
        // "gone.html" was never written.
        gone = toc.CreationIndex(toc.Append(root, {"Gone", "gone.html"}));
        draft = toc.CreationIndex(toc.Append(root, {"Draft", "draft.html"}));
    }

    // Looks through the project's file nodes for the one whose disk path is the book folder plus
    // the name, so the name is given relative to the book with forward slashes. A miss records a
    // test failure and returns null.
    TreeNode* Node(const std::string& name)
    {
        const Tree& tree = project.Files.Nodes();
        for (size_t i = 0; i < tree.Count(); ++i)
            if (tree.NodeAt(i)->Value(SourceColumn::RealPath).Text() == dir / ("book/" + name))
                return tree.NodeAt(i);
        ADD_FAILURE() << name;
        return nullptr;
    }

    // Turns each finding into "kind level page:line reference", keeping the report's order, so
    // that one comparison covers both content and order. Parts that are empty still leave their
    // separators: a contents finding has no page and reads ":0", and an orphan has no reference
    // and ends in a blank.
    static std::vector<std::string> Listed(const CheckReport& report)
    {
        std::vector<std::string> out;
        for (const Finding& f : report.Findings)
            out.push_back(std::string(FindingKindName(f.Kind)) + " " + SeverityName(f.Level) + " " + f.Page + ":" +
                          std::to_string(f.Line) + " " + f.Reference);
        return out;
    }

    // Declared first, so it is destroyed last and outlives the project that refers to its files.
    test::TempDir dir;
    std::string folder;
    ProjectFile project {"eBook"};
    size_t gone = 0;
    size_t draft = 0;
};

TEST_F(BookCheckTest, ReportsEachFindingOnceAndNothingElse)
{
    // The same exact list is demanded from one thread and from two, so the order of findings must
    // not depend on which page is scanned first.
    for (unsigned threads : {1u, 2u}) {
        const CheckReport report =
            CheckBook(*GatherCheckInputs(project), {.External = true, .Threads = threads, .CachePath = {}, .Stop = {}});
        // Errors come first, then warnings, notices and infos. The checks on Findings[3] and
        // Findings[4] below rely on this order: they are the two contents findings.
        const std::vector<std::string> expected {
            "missing-target error index.html:6 missing.html",
            "not-included error index.html:7 excluded.png",
            "missing-fragment error index.html:8 sub/page.html#nowhere",
            "toc-missing error :0 gone.html",
            "toc-not-included error :0 draft.html",
            "name-collision error :0 " + folder + "Dup.txt | " + folder + "dup.txt",
            "local-link error index.html:10 file:///home/me/book/x.html",
            "orphan warning orphan.html:0 ",
            "no-title warning notitle.html:1 ",
            "duplicate-title warning dup1.html:1 Same",
            "duplicate-title warning dup2.html:1 Same",
            "about-default warning :0 Author, Website, eMail, Copyright",
            "case-mismatch notice index.html:9 SUB/Page.html",
            "external info index.html:11 http://example.com/",
            "external info index.html:11 mailto:a@b.c",
        };
        EXPECT_EQ(Listed(report), expected) << threads << " threads";
        EXPECT_EQ(report.Count(Severity::Error), 7u);
        EXPECT_EQ(report.Count(Severity::Warning), 5u);
        EXPECT_EQ(report.Count(Severity::Notice), 1u);
        // Nine HTML files are written, and draft.html is excluded, which leaves eight.
        EXPECT_EQ(report.Pages, 8u);
        EXPECT_EQ(report.Findings[3].TocEntry, gone);
        EXPECT_EQ(report.Findings[4].TocEntry, draft);
    }
    // External links are listed only on request.
    EXPECT_EQ(CheckBook(*GatherCheckInputs(project), {}).Count(Severity::Info), 0u);
}

// A contents entry may open a place on its page: the file is looked up
// without the place, and the place must be on the page.
TEST_F(BookCheckTest, ContentsEntriesWithAPlace)
{
    // The file name itself holds a "#", so a contents path cannot simply be cut at the first one:
    // "odd#name.html" is a whole file, and only what follows in "odd#name.html#here" is a place.
    // The second id is the UTF-8 form of a non-ASCII letter followed by "(1)".
    dir.Write("book/odd#name.html", "<title>Odd</title><p id=here><p id=\"\xC3\xBC(1)\">");
    project.Refresh();
    project.Toc.Clear("eBook");
    Tree& toc = project.Toc.Nodes();
    TreeNode* root = project.Toc.Root();
    // None of these may be reported. "index.html#top" passes although no element has that id,
    // since browsers take "top" as the start of the page. "%C3%BC%281%29" matches only once
    // decoded.
    for (const char* path :
         {"sub\\page.html#sec", "index.html#top", "index.html#top-part", "odd#name.html", "odd#name.html#here",
          "odd#name.html#%C3%BC%281%29"}) // as written, then percent-decoded, as browsers match
        toc.Append(root, {"fine", path});
    const size_t nowhere = toc.CreationIndex(toc.Append(root, {"Nowhere", "sub\\page.html#nowhere"}));
    const size_t gone = toc.CreationIndex(toc.Append(root, {"Gone", "gone.html#sec"}));
    const size_t odd = toc.CreationIndex(toc.Append(root, {"Odd", "odd#name.html#there"}));
    std::vector<std::string> found;
    std::vector<size_t> entries;
    // Keeps just the findings tied to a contents entry; those from links in the pages carry none.
    for (const Finding& f : CheckBook(*GatherCheckInputs(project), {}).Findings)
        if (f.TocEntry) {
            found.push_back(std::string(FindingKindName(f.Kind)) + " " + f.Reference + ": " + f.Message);
            entries.push_back(*f.TocEntry);
        }
    // The order is not that of the contents: the two missing places come before the missing file.
    // The reference keeps the entry's own backslash, while the message names the page as it is on
    // disk, "sub/page.html".
    EXPECT_EQ(found, (std::vector<std::string> {
                         "missing-fragment odd#name.html#there: contents entry \"Odd\": no id or name \"there\" on "
                         "\"odd#name.html\"",
                         "missing-fragment sub\\page.html#nowhere: contents entry \"Nowhere\": no id or name "
                         "\"nowhere\" on \"sub/page.html\"",
                         "toc-missing gone.html#sec: contents entry \"Gone\": \"gone.html#sec\" is not in the book",
                     }));
    EXPECT_EQ(entries, (std::vector<size_t> {odd, nowhere, gone})); // in the report's order
}

TEST_F(BookCheckTest, StartPageMissingFromTheFolder)
{
    // Gathered while index.html still exists, so the project's own data is complete and the check
    // has to notice the loss when it looks at the folder.
    const auto inputs = GatherCheckInputs(project);
    std::filesystem::remove(dir / "book/index.html");
    const CheckReport report = CheckBook(*inputs, {});
    const auto start = std::find_if(report.Findings.begin(), report.Findings.end(),
                                    [](const Finding& f) { return f.Kind == FindingKind::StartPage; });
    ASSERT_NE(start, report.Findings.end());
    EXPECT_EQ(start->Reference, "index.html");
    // Every page that only the start page led to is now an orphan: the
    // seven others (orphan.html among them), beside no-title and the two
    // duplicate titles and the About page left as the vendor's.
    EXPECT_EQ(report.Count(Severity::Warning), 3u + 7u + 1u);
}

// The vendor's texts anywhere in the About page credit the vendor; the
// author's own details leave nothing to say.
TEST_F(BookCheckTest, AnAboutPageLeftAsTheVendorsIsSaid)
{
    // Gathers and checks anew on each call, because the About texts are edited between calls. The
    // reference lists the fields that still hold a vendor text, so it shrinks as they are
    // replaced.
    const auto aboutFinding = [this]() -> std::string {
        for (const Finding& f : CheckBook(*GatherCheckInputs(project), {}).Findings)
            if (f.Kind == FindingKind::AboutDefault)
                return f.Reference;
        return "(none)";
    };
    AboutInfo& about = project.Records.About;
    about.SetAuthor("Ada Author");
    about.SetHomePage("ada.example");
    EXPECT_EQ(aboutFinding(), "eMail, Copyright");
    about.SetEMail("ada@ada.example");
    // The author is named too, yet the field is still reported: finding the vendor's name inside
    // the text is enough, and comparing with the whole default text would miss it.
    about.SetCopyRight("(C) 2026 Tarnel Software and Ada");
    EXPECT_EQ(aboutFinding(), "Copyright");
    about.SetCopyRight("(C) 2026 Ada Author");
    EXPECT_EQ(aboutFinding(), "(none)");
    // Only the author is emptied; the other fields keep the author's own values. An empty field
    // must not be taken for a vendor text.
    about.SetAuthor("");
    EXPECT_EQ(aboutFinding(), "(none)") << "an empty page credits nobody";
}

TEST_F(BookCheckTest, HostilePagesAreReportedAroundNotFatal)
{
    std::string binary(200000, '\0');
    // 251 is prime and does not divide 7919, so each run of 251 bytes holds every value from 0 to
    // 250 once, starting 0, 138, 25. The page thus contains zero bytes, markup characters and
    // invalid UTF-8, and is the same on each run.
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 7919 % 251);
    dir.Write("book/orphan.html", binary);
    dir.Write("book/dup1.html", std::string(100000, '<') + "<a href=missing.html>" + std::string(50000, '&'));
    const CheckReport report = CheckBook(*GatherCheckInputs(project), {});
    const std::vector<std::string> listed = Listed(report);
    EXPECT_EQ(listed[0], "missing-target error dup1.html:1 missing.html");
    // dup1.html now comes first among the pages with this link, so the shared finding carries its
    // name and not that of index.html.
    EXPECT_EQ(report.Findings[0].Count, 2u) << "with index.html's link to it";
    EXPECT_EQ(report.Pages, 8u);
}

// A check that keeps its scans gives the same report as one that parses
// every page, and a page that changed since is parsed again.
TEST_F(BookCheckTest, KeptScansGiveTheSameReportAndFollowChanges)
{
    // External links are listed here as in the uncached run, otherwise the two reports could not
    // be equal. The cache lies beside the book folder, not in it, so it never becomes one of the
    // book's files.
    CheckOptions kept;
    kept.External = true;
    kept.CachePath = dir / "cache/book.scan";
    const std::string& cache = kept.CachePath;
    const std::vector<std::string> fresh =
        Listed(CheckBook(*GatherCheckInputs(project), {.External = true, .Threads = 0, .CachePath = {}, .Stop = {}}));
    // The first run starts without a cache file, the second can read what the first kept; both
    // have to match the uncached report.
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(Listed(CheckBook(*GatherCheckInputs(project), kept)), fresh) << run;
    ASSERT_TRUE(std::filesystem::exists(cache));

    // The file keeps its name and only its content changes, so a scan looked up by path alone
    // would give the old link to index.html.
    dir.Write("book/sub/page.html", "<title>Page</title><h2 id=sec>S</h2><a href=\"../gone-too.html\">up</a>");
    const std::vector<std::string> listed = Listed(CheckBook(*GatherCheckInputs(project), kept));
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "missing-target error sub\\page.html:1 ../gone-too.html"), 1)
        << ::testing::PrintToString(listed);

    // Kept scans are really what the check reads: one planted for a page's
    // bytes shows in the report.
    ScanCache planted = ScanCache::Load(cache);
    PageScan scan;
    scan.HasTitle = true;
    scan.Title = "Orphan";
    scan.References.push_back({"planted.html", 4, ReferenceRole::Link});
    // The key is made from the page's content, so this text must equal what SetUp wrote to
    // orphan.html byte for byte.
    planted.Put(ScanCache::KeyOf("<title>Orphan</title>", true), scan);
    ASSERT_TRUE(planted.Save(cache));
    const std::vector<std::string> withPlant = Listed(CheckBook(*GatherCheckInputs(project), kept));
    EXPECT_EQ(std::count(withPlant.begin(), withPlant.end(), "missing-target error orphan.html:4 planted.html"), 1);

    // A damaged cache file costs the speed, not the report.
    dir.Write("cache/book.scan", "FVSCAN\x01garbage");
    // The one extra finding is the link to gone-too.html written above. The planted link is gone
    // again, since the page had to be parsed: 15 findings at first, 16 now.
    EXPECT_EQ(Listed(CheckBook(*GatherCheckInputs(project), kept)).size(), fresh.size() + 1);
}

// An included file the compile could not take is an error naming it, read
// or not (a picture is never parsed); an excluded one is not looked at.
TEST_F(BookCheckTest, IncludedFilesThatAreGoneOrUnreadableAreReportedByName)
{
    // The project is not refreshed after these removals, so it still lists the files and the check
    // has to find them gone.
    std::filesystem::remove(dir / "book/pics/logo.png");
    std::filesystem::remove(dir / "book/sub/based.html");
    // The link itself exists but its target does not, a case told apart from a plain missing file
    // by the message below.
    std::filesystem::create_symlink(dir / "nowhere.html", dir / "book/sub/based.html");
    std::filesystem::remove(dir / "book/excluded.png");
    const bool unreadable = ::geteuid() != 0; // root reads a file of mode 000 all the same
    if (unreadable)
        std::filesystem::permissions(dir / "book/dup2.html", std::filesystem::perms::none);
    const CheckReport report = CheckBook(*GatherCheckInputs(project), {});
    // Done right after the check and before any expectation, so the file does not stay without
    // permissions whatever the outcome.
    std::filesystem::permissions(dir / "book/dup2.html", std::filesystem::perms::owner_all);

    // Book path and disk path of each.
    std::vector<std::pair<std::string, std::string>> expected = {{"pics\\logo.png", dir / "book/pics/logo.png"},
                                                                 {"sub\\based.html", dir / "book/sub/based.html"}};
    // Goes to the front because the findings come in order of book path, and "dup2.html" precedes
    // "pics" and "sub". When run as root the file can be read and must not be expected.
    if (unreadable)
        expected.insert(expected.begin(), {"dup2.html", dir / "book/dup2.html"});
    std::vector<std::pair<std::string, std::string>> missing;
    for (const Finding& f : report.Findings) {
        if (f.Kind != FindingKind::MissingFile)
            continue;
        missing.emplace_back(f.Page, f.Reference);
        EXPECT_EQ(f.Level, Severity::Error);
        // A position of 0 means the message starts with the quoted path below the book folder.
        // Cutting the folder, slash included, off the disk path leaves for example
        // "pics/logo.png".
        EXPECT_EQ(f.Message.find("\"" + f.Reference.substr(folder.size()) + "\" "), 0u) << f.Message;
    }
    EXPECT_EQ(missing, expected) << ::testing::PrintToString(Listed(report));
    // Returns an empty text when the page has no such finding, so the searches below fail with a
    // readable message.
    const auto message = [&](const std::string& page) {
        for (const Finding& f : report.Findings)
            if (f.Kind == FindingKind::MissingFile && f.Page == page)
                return f.Message;
        return std::string();
    };
    EXPECT_NE(message("sub\\based.html").find("symbolic link to \"" + dir / "nowhere.html" + "\""), std::string::npos)
        << message("sub\\based.html");
    EXPECT_NE(message("pics\\logo.png").find("is missing"), std::string::npos) << message("pics\\logo.png");
    EXPECT_STREQ(FindingKindName(FindingKind::MissingFile), "missing-file");
}

// One missing target linked from many places is one finding: its count, its
// pages and the first of them; the link written otherwise joins it, another
// target stays apart.
TEST_F(BookCheckTest, ManyReferencesToOneTargetAreOneFinding)
{
    // Each page links gone.html three ways: plainly, in other letter case with a fragment, and
    // through a detour by "many/..". That makes 12 × 3 = 36 references to one target. The fourth
    // link has its target page but not the place on it.
    for (int i = 1; i <= 12; ++i) {
        char name[16];
        // Two digits keep text order equal to number order, so p01 is the first page and p05 the
        // fifth. "many/p01.html" takes 13 characters and its terminator, within the 16.
        std::snprintf(name, sizeof name, "many/p%02d.html", i);
        dir.Write(std::string("book/") + name,
                  "<title>P" + std::to_string(i) +
                      "</title>\n<a href=../gone.html>1</a>\n<a href=\"../GONE.html#x\">2</a>\n"
                      "<a href=\"../many/../gone.html\">3</a>\n<a href=\"p01.html#nowhere\">4</a>");
    }
    project.Refresh();
    const CheckReport report = CheckBook(*GatherCheckInputs(project), {});
    std::vector<const Finding*> gone, nowhere;
    for (const Finding& f : report.Findings) {
        // The kind matters: the contents entry "gone.html" from SetUp is also in this report, but
        // as a toc-missing finding that must not join the links.
        if (f.Kind == FindingKind::MissingTarget && f.Message.find("\"gone.html\"") != std::string::npos)
            gone.push_back(&f);
        if (f.Kind == FindingKind::MissingFragment && f.Reference == "p01.html#nowhere")
            nowhere.push_back(&f);
    }
    ASSERT_EQ(gone.size(), 1u) << ::testing::PrintToString(Listed(report));
    const Finding& g = *gone[0];
    EXPECT_EQ(g.Count, 36u);
    EXPECT_EQ(g.Pages, 12u);
    // Page holds the book path with backslashes, while PageName below holds the path as on disk.
    EXPECT_EQ(g.Page, "many\\p01.html");
    EXPECT_EQ(g.Line, 2u);
    // The count and the page total cover all references, but the list of places is capped. The
    // message names five pages and sums up the rest: 12 - 5 = 7.
    ASSERT_EQ(g.Places.size(), kFindingPlaces);
    EXPECT_EQ(g.Places[4].PageName, "many/p05.html");
    EXPECT_EQ(g.Places[4].Count, 3u);
    EXPECT_EQ(g.Message,
              "\"gone.html\" is not in the book: 36 references on 12 pages, first many/p01.html:2 (3 there), "
              "many/p02.html:2 (3 there), many/p03.html:2 (3 there), many/p04.html:2 (3 there), "
              "many/p05.html:2 (3 there) and 7 other pages");
    ASSERT_EQ(nowhere.size(), 1u);
    // One from each page, p01.html included, which links to itself.
    EXPECT_EQ(nowhere[0]->Count, 12u);
    // index.html's one link to missing.html is a finding of its own, said as before.
    const auto single = std::find_if(report.Findings.begin(), report.Findings.end(),
                                     [](const Finding& f) { return f.Reference == "missing.html"; });
    ASSERT_NE(single, report.Findings.end());
    EXPECT_EQ(single->Count, 1u);
    EXPECT_EQ(single->Places.size(), 1u);
    EXPECT_EQ(single->Message, "link \"missing.html\": \"missing.html\" is not in the book");
}

// gettext's manual names its places percent-encoded and links them so: as
// written they are found. The reader does not find "#a(b)" there, nor does the check.
TEST_F(BookCheckTest, PercentEncodedPlacesAreFoundAsTheReaderFindsThem)
{
    dir.Write("book/orphan.html", "<title>Orphan</title>\n<A NAME=\"Get%28System.String%29%20Method\">x</A>\n"
                                  "<p id=\"c(d)\">\n<a href=\"#Get%28System.String%29%20Method\">ok</a>\n"
                                  "<a href=\"#c%28d%29\">ok</a> <a href=\"orphan.html#c(d)\">ok</a>\n"
                                  "<a href=\"#Get(System.String) Method\">not there</a>");
    std::vector<std::string> fragments;
    for (const std::string& line : Listed(CheckBook(*GatherCheckInputs(project), {})))
        if (line.starts_with("missing-fragment"))
            fragments.push_back(line);
    // The first line is the broken link that SetUp put in index.html; only the second comes from
    // this page.
    EXPECT_EQ(fragments,
              (std::vector<std::string> {"missing-fragment error index.html:8 sub/page.html#nowhere",
                                         "missing-fragment error orphan.html:6 #Get(System.String) Method"}));
}

// Report paths are the files' own names below the folder; two files that
// one book path would name are named by their disk paths, as the build names them.
TEST_F(BookCheckTest, FilesAreNamedAsOnDisk)
{
    dir.Write("book/Sub2/Page.HTML", "<title>Mixed</title><a href=Gone.html>x</a>");
    // On a system where "/" separates folders, this is one file in the book folder with a
    // backslash in its name. Book paths use the backslash as separator, so it claims the same book
    // path as sub/page.html.
    dir.Write("book/sub\\page.html", "<title>Backslash</title>");
    project.Refresh();
    const CheckReport report = CheckBook(*GatherCheckInputs(project), {});
    std::vector<std::string> collisions;
    std::string mixed;
    for (const Finding& f : report.Findings) {
        if (f.Kind == FindingKind::NameCollision)
            collisions.push_back(f.Reference + " = " + f.Message);
        // The page is found by its book path, which is in lower case here, and the expected text
        // then shows the spelling on disk.
        if (f.Kind == FindingKind::MissingTarget && f.Page == "sub2\\page.html")
            mixed = f.PageName + ": " + f.Message;
    }
    EXPECT_EQ(mixed, "Sub2/Page.HTML: link \"Gone.html\": \"Sub2/Gone.html\" is not in the book");
    // The two pairs get different texts: the first differs in letter case only, the second has
    // distinct disk paths that become one book path.
    EXPECT_EQ(collisions, (std::vector<std::string> {
                              folder + "Dup.txt | " + folder +
                                  "dup.txt = \"Dup.txt\" and \"dup.txt\" differ only in letter case: the "
                                  "book keeps one name for both, and the reader can open only one of them",
                              folder + "sub/page.html | " + folder +
                                  "sub\\page.html = \"sub/page.html\" and \"sub\\page.html\" would "
                                  "both be stored as \"sub\\page.html\" in the book; rename one of them",
                          }));
}

// Without its folder a project has one finding, not one for each of its files.
TEST_F(BookCheckTest, AGoneSourceFolderIsOneFinding)
{
    // Gathered before the folder is renamed, so the inputs still describe a full book. The check
    // must stop at the missing folder and not report each file.
    const auto inputs = GatherCheckInputs(project);
    std::filesystem::rename(dir / "book", dir / "moved");
    const CheckReport report = CheckBook(*inputs, {});
    ASSERT_EQ(report.Findings.size(), 1u) << ::testing::PrintToString(Listed(report));
    EXPECT_EQ(report.Findings[0].Kind, FindingKind::SourceFolder);
    EXPECT_EQ(report.Findings[0].Level, Severity::Error);
    EXPECT_EQ(report.Findings[0].Message, "the source folder \"" + dir / "book" + "\" does not exist");
    EXPECT_EQ(report.Pages, 0u);

    // No folder was ever chosen for this project, which has a message of its own, distinct from a
    // folder that has disappeared.
    ProjectFile empty {"eBook"};
    const CheckReport none = CheckBook(*GatherCheckInputs(empty), {});
    ASSERT_EQ(none.Findings.size(), 1u);
    EXPECT_EQ(none.Findings[0].Message, "the project has no source folder");
}

// A stop asked ends the scan at once and keeps nothing: no findings, and the
// scans kept from an earlier check stay as they were.
TEST_F(BookCheckTest, AStopEndsTheCheckAtOnceAndKeepsNothing)
{
    CheckOptions options;
    // One thread makes the number of calls exact, and the plain counter below is then not shared
    // between threads.
    options.Threads = 1;
    options.CachePath = dir / "cache/book.scan";
    int asked = 0;
    // Answers no on calls 1 and 2 and yes on call 3, so a check that stops at once leaves the
    // counter at 3.
    options.Stop = [&] { return ++asked > 2; };
    CheckReport report = CheckBook(*GatherCheckInputs(project), options);
    EXPECT_TRUE(report.Stopped);
    EXPECT_TRUE(report.Findings.empty());
    EXPECT_EQ(asked, 3) << "asked before each file, and not once more after it said stop";
    EXPECT_FALSE(std::filesystem::exists(options.CachePath));

    options.Stop = nullptr;
    // This check runs to its end and so writes the cache file that the last part compares against.
    report = CheckBook(*GatherCheckInputs(project), options);
    EXPECT_FALSE(report.Stopped);
    EXPECT_FALSE(report.Findings.empty());
    const std::string kept = test::ReadText(options.CachePath);
    options.Stop = [] { return true; };
    // The changed page gives a completed check a new scan to keep. If the stopped one wrote its
    // cache, the file would differ from the copy read above.
    dir.Write("book/orphan.html", "<title>Changed</title>");
    EXPECT_TRUE(CheckBook(*GatherCheckInputs(project), options).Stopped);
    EXPECT_EQ(test::ReadText(options.CachePath), kept);
}

// A contents entry leads to its page only in a book that shows its table.
TEST_F(BookCheckTest, ContentsEntriesCountAgainstOrphansOnlyWhenTheTableIsShown)
{
    // No page links to orphan.html, so this contents entry is the only way to it.
    project.Toc.Nodes().Append(project.Toc.Root(), {"Orphan", "orphan.html"});
    for (const bool shown : {true, false}) {
        project.Records.Source.SetEnableToc(shown);
        const std::vector<std::string> listed = Listed(CheckBook(*GatherCheckInputs(project), {}));
        // The expected line ends in a blank because an orphan has no reference; without that blank
        // the count would be 0 in both cases.
        EXPECT_EQ(std::count(listed.begin(), listed.end(), "orphan warning orphan.html:0 "), shown ? 0 : 1)
            << "table shown: " << shown;
    }
}

} // namespace
} // namespace folivo
