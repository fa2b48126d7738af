// A finding's words as the window says them: the message key filled with its
// arguments is exactly the English text the command line prints, for every
// kind of finding and every way of saying it, and every key it looks up is in
// each shipped language file with the same places.
#include "check/BookCheck.h"
#include "check/CheckInputs.h"

#include "io/Paths.h"
#include "localization/IniFile.h"
#include "localization/MultiLang.h"
#include "TempDir.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sys/stat.h>

namespace folivo {
namespace {

namespace fs = std::filesystem;

// Builds one small book in a temporary folder and lists its files in `inputs`, with at least one
// planted mistake for nearly each kind of finding; the few that need another start page or source
// folder are made by changing a copy of `inputs`. GoogleTest constructs a new fixture for each
// test, so both start from the same book.
class FindingTextTest : public ::testing::Test {
protected:
    // The expected messages quote names, line numbers and counts from here, so a changed link or
    // page usually means a changed message in the tests below.
    void SetUp() override
    {
        dir.Write("book/index.html",
                  "<title>Home</title><link rel=stylesheet href=style.css><link rel=stylesheet href=nostyle.css>\n" // 1
                  "<a href=missing.html>m</a>\n" // 2
                  "<img src=excluded.png>\n" // 3
                  "<a href=\"sub/page.html#nowhere\">f</a>\n" // 4
                  "<a href=\"SUB/Page.html\">c</a>\n" // 5
                  "<a href=\"file:///home/me/x.html\">l</a>\n" // 6
                  "<a href=\"http://example.com/\">e</a>\n" // 7
                  "<script src=gone.js></script>\n" // 8
                  "<iframe src=noframe.html></iframe>\n" // 9
                  "<a href=twice.html>1</a> <a href=twice.html>2</a>\n" // 10
                  "<a href=sub/page.html>p</a> <a href=notitle.html>n</a> <a href=dup1.html>d</a>"
                  "<a href=dup2.html>d</a> <a href=tri1.html>t</a><a href=tri2.html>t</a><a href=tri3.html>t</a>\n"
                  "<a href=p1.html>1</a><a href=p2.html>2</a><a href=p3.html>3</a><a href=p4.html>4</a>"
                  "<a href=p5.html>5</a><a href=p6.html>6</a><a href=p7.html>7</a>\n");
        // index.html is already on disk, so the one-argument form only lists it.
        Add("index.html");
        // The missing picture makes a reference that comes from a style sheet, reported as url()
        // and not as a picture.
        dir.Write("book/style.css", "body { background: url(none.png) }");
        Add("style.css");
        // The page has an id, but not the "nowhere" that index.html asks for, so the file is found
        // and only the place is missing.
        Add("sub/page.html", "<title>Page</title><h2 id=sec>S</h2>");
        // "three.html" from two pages, "six.html" from six, "seven.html" from seven.
        for (int i = 1; i <= 7; ++i) {
            std::string page = "<title>P" + std::to_string(i) + "</title><a href=seven.html>s</a>";
            // Six pages give the singular ending: five named "and 1 other page".
            if (i <= 6)
                page += "<a href=six.html>s</a>";
            // Two links here and one on p2.html make "3 references on 2 pages", with "(2 there)"
            // after p1.html:1 only.
            if (i == 1)
                page += "<a href=three.html>t</a><a href=three.html>t</a>";
            if (i == 2)
                page += "<a href=three.html>t</a>";
            Add("p" + std::to_string(i) + ".html", page);
        }
        // No page and no contents entry names this file, which is what makes it an orphan; linking
        // to it from anywhere would remove the case.
        Add("orphan.html", "<title>Orphan</title>");
        // The title element is there but holds only a space, which has to count as no title.
        Add("notitle.html", "<title> </title>");
        // Two pages with one title give the short message, which names just the other page; the
        // three "Tri" pages below give the form with "and 1 other pages".
        Add("dup1.html", "<title>Same</title>");
        Add("dup2.html", "<title>Same</title>");
        for (const char* name : {"tri1.html", "tri2.html", "tri3.html"})
            Add(name, "<title>Tri</title>");
        // The file is written and listed, then switched off through the returned reference. It is
        // therefore "in the folder but not included", not missing.
        Add("excluded.png", "png").Included = false;
        Add("draft.html", "<title>Draft</title>").Included = false;
        // Both names become the same `BookPath` once lower-cased. Two separate files on disk need
        // a case-sensitive file system.
        Add("Dup.txt", "a");
        Add("dup.txt", "b");
        // On Linux a backslash is an ordinary character in a file name, so this is one file beside
        // index.html, while the next is b.txt in folder a. `AddFile` turns both into the name
        // `a\b.txt`.
        Add("a\\b.txt", "c");
        Add("a/b.txt", "d");
        // Folder, slash and name make 200 + 1 + 60 = 261 bytes before the digit that tells the two
        // files apart, so their first 255 bytes are equal. Each part alone stays below the usual
        // limit of 255 bytes for one file name.
        const std::string longFolder(200, 'd'), longName(60, 'f');
        Add(longFolder + "/" + longName + "1.txt", "1");
        Add(longFolder + "/" + longName + "2.txt", "2");
        // Included files the build could not take.
        AddFile("vanished.html");
        // The link exists but its target does not, and the message quotes that target. `AddFile`
        // is used from here on because there is no content to write.
        fs::create_symlink("/nowhere.png", dir / "book/link.png");
        AddFile("link.png");
        // The link points to itself, so following it never reaches a file.
        fs::create_symlink(dir / "book/loop.png", dir / "book/loop.png");
        AddFile("loop.png");
        fs::create_directories(dir / "book/folder.png");
        AddFile("folder.png");
        // Opening a pipe for reading normally blocks until someone writes, so the check has to
        // tell it by its file type. If the pipe cannot be made, the fatal failure in `SetUp` keeps
        // the test body from running.
        ASSERT_EQ(::mkfifo((dir / "book/pipe.png").c_str(), 0600), 0);
        AddFile("pipe.png");

        // The folder is given with a slash at its end; the message for a folder that does not
        // exist shows the path without it.
        inputs.SourceFolder = dir / "book/";
        inputs.StartPage = "index.html";
        inputs.TocShown = true;
        // One entry for each fault of the contents: a file not in the book, a file not included,
        // and a good page with a place it does not have.
        inputs.Toc = {{"Gone", "gone.html", 1}, {"Draft", "draft.html", 2}, {"Home", "index.html#nowhere", 3}};
        // The message lists these names in this order, separated by commas.
        inputs.VendorAboutFields = {"Author", "Website", "eMail", "Copyright"};
    }

    // A file of the book: written below the folder, named as the project names it.
    CheckFile& Add(const std::string& shown, const std::string& content)
    {
        // The shown spelling is used on disk, so letter case and backslashes reach the file system
        // unchanged.
        dir.Write("book/" + shown, content);
        return AddFile(shown);
    }
    CheckFile& Add(const std::string& shown) { return AddFile(shown); }
    // Lists a file without touching the disk. The returned reference points into the
    // `inputs.Files` vector and may dangle after the next file is added, so use it at once, as the
    // `Included = false` lines do.
    CheckFile& AddFile(const std::string& shown)
    {
        CheckFile file;
        file.Name = shown;
        // The project's names use backslashes: "sub/page.html" becomes `sub\page.html`, while
        // `Shown` keeps the slash for messages.
        std::replace(file.Name.begin(), file.Name.end(), '/', '\\');
        // Made from `Name` after its slashes were turned, so two files that differ only in case or
        // in kind of slash get the same book path.
        file.BookPath = LowerAscii(file.Name);
        file.DiskPath = dir / ("book/" + shown);
        file.Shown = shown;
        inputs.Files.push_back(file);
        return inputs.Files.back();
    }

    test::TempDir dir;
    CheckInputs inputs;
};

// Runs the whole check once per row and looks for that row's finding. On the way it collects the
// message keys of all findings, not just the expected ones, and then looks each key up in the
// language files. A wording that no row or planted mistake brings about is not covered.
TEST_F(FindingTextTest, EachKindsKeyFillsToItsEnglishTextAndEveryLanguageHasIt)
{
    // Has to match `longFolder` and `longName` in `SetUp`; the digit and ".txt" are added in the
    // expected message.
    const std::string longPath = std::string(200, 'd') + "/" + std::string(60, 'f');
    const std::string book = dir / "book";
    // A row names the kind and the complete message, compared character by character. Rows without
    // a `change` use the fixture's book as it is.
    const struct {
        FindingKind kind;
        std::string message;
        std::function<void(CheckInputs&)> change = {}; // from the book above
    } cases[] = {
        {FindingKind::SourceFolder, "the project has no source folder",
         [](CheckInputs& in) { in.SourceFolder.clear(); }},
        {FindingKind::SourceFolder, "the source folder \"" + dir / "gone" + "\" does not exist",
         [&](CheckInputs& in) { in.SourceFolder = dir / "gone/"; }},
        {FindingKind::MissingFile, "\"vanished.html\" is missing: the book cannot be built without it"},
        {FindingKind::MissingFile, "\"link.png\" is a symbolic link to \"/nowhere.png\", which is not there: the book "
                                   "cannot be built without it"},
        {FindingKind::MissingFile,
         "\"loop.png\" is a symbolic link that leads round in a loop: the book cannot be built without it"},
        {FindingKind::MissingFile, "\"folder.png\" is a folder, not a file: the book cannot be built without it"},
        {FindingKind::MissingFile,
         "\"pipe.png\" is not a regular file (a pipe, socket or device): the book cannot be built without it"},
        {FindingKind::MissingTarget, "link \"missing.html\": \"missing.html\" is not in the book"},
        {FindingKind::MissingTarget, "style sheet \"nostyle.css\": \"nostyle.css\" is not in the book"},
        {FindingKind::MissingTarget, "script \"gone.js\": \"gone.js\" is not in the book"},
        {FindingKind::MissingTarget, "frame \"noframe.html\": \"noframe.html\" is not in the book"},
        {FindingKind::MissingTarget, "url() \"none.png\": \"none.png\" is not in the book"},
        {FindingKind::MissingTarget,
         "\"twice.html\" is not in the book: 2 references on 1 page, first index.html:10 (2 there)"},
        {FindingKind::MissingTarget,
         "\"three.html\" is not in the book: 3 references on 2 pages, first p1.html:1 (2 there), p2.html:1"},
        {FindingKind::MissingTarget, "\"six.html\" is not in the book: 6 references on 6 pages, first p1.html:1, "
                                     "p2.html:1, p3.html:1, p4.html:1, p5.html:1 and 1 other page"},
        {FindingKind::MissingTarget, "\"seven.html\" is not in the book: 7 references on 7 pages, first p1.html:1, "
                                     "p2.html:1, p3.html:1, p4.html:1, p5.html:1 and 2 other pages"},
        {FindingKind::NotIncluded, "picture \"excluded.png\": \"excluded.png\" is in the folder but not included"},
        {FindingKind::MissingFragment, "no id or name \"nowhere\" on \"sub/page.html\""},
        {FindingKind::MissingFragment, "contents entry \"Home\": no id or name \"nowhere\" on \"index.html\""},
        {FindingKind::TocMissing, "contents entry \"Gone\": \"gone.html\" is not in the book"},
        {FindingKind::TocNotIncluded, "contents entry \"Draft\": \"draft.html\" is in the folder but not included"},
        {FindingKind::StartPage, "the book has no start page", [](CheckInputs& in) { in.StartPage.clear(); }},
        {FindingKind::StartPage, "the start page \"no/where.html\" is not in the book",
         [](CheckInputs& in) { in.StartPage = "no\\where.html"; }},
        {FindingKind::StartPage, "the start page \"draft.html\" is not included",
         [](CheckInputs& in) { in.StartPage = "draft.html"; }},
        {FindingKind::StartPage, "the start page \"style.css\" is not a page (.htm, .html)",
         [](CheckInputs& in) { in.StartPage = "style.css"; }},
        {FindingKind::StartPage, "the start page \"vanished.html\" is missing from the folder",
         [](CheckInputs& in) { in.StartPage = "vanished.html"; }},
        {FindingKind::NameCollision, "\"Dup.txt\" and \"dup.txt\" differ only in letter case: the book keeps one name "
                                     "for both, and the reader can open only one of them"},
        {FindingKind::NameCollision,
         "\"a\\b.txt\" and \"a/b.txt\" would both be stored as \"a\\b.txt\" in the book; rename one of them"},
        {FindingKind::NameCollision, "\"" + longPath + "1.txt\" and \"" + longPath +
                                         "2.txt\" share their first 255 bytes: the reader can open only one of them"},
        {FindingKind::LocalLink, "link \"file:///home/me/x.html\" names a file on this machine's disk, which readers "
                                 "do not have"},
        {FindingKind::Orphan, "no link, contents entry or start page leads to this page"},
        {FindingKind::NoTitle, "the page has no title (Auto TOC would show its file name)"},
        {FindingKind::DuplicateTitle, "the title \"Same\" is shared with \"dup2.html\""},
        {FindingKind::DuplicateTitle, "the title \"Tri\" is shared with \"tri2.html\" and 1 other pages"},
        {FindingKind::AboutDefault, "the About page still credits the program's vendor (Author, Website, eMail, "
                                    "Copyright): fill in your own details, or keep yours with \"Use as my defaults\""},
        {FindingKind::CaseMismatch, "link \"SUB/Page.html\" is written in another letter case than the file "
                                    "\"sub/page.html\" (a case-sensitive web server would not find it)"},
        {FindingKind::External, "link \"http://example.com/\" leads out of the book"},
    };

    std::set<FindingKind> kinds;
    std::set<std::string> keys;
    for (const auto& c : cases) {
        // A copy for each row, so that one row's change does not reach the next.
        CheckInputs in = inputs;
        // Calling an empty `std::function` would throw `std::bad_function_call`.
        if (c.change)
            c.change(in);
        const CheckReport report = CheckBook(in, {.External = true, .Threads = 2, .CachePath = {}, .Stop = {}});
        // Kind and message must both match in the same finding; where it stands in the report does
        // not matter.
        const auto found = std::find_if(report.Findings.begin(), report.Findings.end(),
                                        [&](const Finding& f) { return f.Kind == c.kind && f.Message == c.message; });
        ASSERT_NE(found, report.Findings.end()) << FindingKindName(c.kind) << ": " << c.message;
        kinds.insert(c.kind);
        for (const Finding& f : report.Findings) {
            // Without a translating function the key itself is filled in, and that has to give the
            // plain message.
            EXPECT_EQ(SayMessage(f.Text), f.Message) << FindingKindName(f.Kind);
            std::vector<std::string> used;
            // One finding can use several keys, because an argument may itself be a text with a
            // key. The set drops those that many findings share.
            CollectMessageKeys(f.Text, used);
            keys.insert(used.begin(), used.end());
        }
    }
    // Counts on `External` being the last enumerator and on values that run from 0 without gaps:
    // 16 kinds have rows here, so `External` must be 15. A kind added after it would escape this
    // check.
    EXPECT_EQ(kinds.size(), size_t(FindingKind::External) + 1) << "a kind of finding without its case";

    // The places a text fills, in any order ("%2 … %1").
    const auto places = [](const std::string& text) {
        // A multiset also compares how often a place occurs, so a translation that uses %1 twice
        // where the key has it once fails.
        std::multiset<std::string> found;
        static const std::regex place("%[1-9]");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), place); it != std::sregex_iterator(); ++it)
            found.insert(it->str());
        return found;
    };
    for (const char* file : {"English.ini", "German.ini", "SimplifiedChinese.ini"}) {
        const IniFile language = IniFile::Load(std::string(FOLIVO_SOURCE_DIR "/data/program/languages/") + file);
        for (const std::string& key : keys) {
            // The English text is itself the key in the file's "Language" section.
            const std::optional<std::string> said = language.Find("Language", key);
            // Stops the test here, since the next line dereferences the optional.
            ASSERT_TRUE(said) << file << " lacks \"" << key << "\"";
            EXPECT_EQ(places(*said), places(key)) << file << ": " << key << " = " << *said;
            // English.ini must map each key to itself, or the window and the command line would
            // show different English.
            if (std::string(file) == "English.ini") {
                EXPECT_EQ(*said, key);
            }
        }
    }
}

// In German the words come from the language file, nested ones too; what
// the book holds (paths, counts) stays as it is.
TEST_F(FindingTextTest, AFindingIsSaidInTheAuthorsLanguage)
{
    // The unchanged book is enough, as the expected sentences come from mistakes made in `SetUp`.
    const CheckReport report = CheckBook(inputs, {.External = false, .Threads = 1, .CachePath = {}, .Stop = {}});
    const TMultiLang german(FOLIVO_SOURCE_DIR "/data/program/languages/language.ini", {}, "German.ini");
    // The function is called for keys only; arguments such as "three.html" or the counts are not
    // passed through the language file.
    const auto say = [&](const Finding& f) {
        return SayMessage(f.Text, [&](std::string_view key) { return german.Translate(key); });
    };
    std::set<std::string> said;
    for (const Finding& f : report.Findings)
        said.insert(say(f));
    // Whole sentences are compared, nested words included: "link" becomes "Verweis", and the field
    // "eMail" in the last one becomes "E-Mail".
    for (const char* expected :
         {"Verweis „missing.html“: „missing.html“ ist nicht im Buch",
          "„three.html“ ist nicht im Buch: 3 Verweise auf 2 Seiten, zuerst p1.html:1 (2 dort), p2.html:1",
          "„seven.html“ ist nicht im Buch: 7 Verweise auf 7 Seiten, zuerst p1.html:1, p2.html:1, p3.html:1, "
          "p4.html:1, p5.html:1 und 2 weitere Seiten",
          "„folder.png“ ist ein Ordner, keine Datei: Ohne diese Datei kann das Buch nicht erstellt werden",
          "der Info-Dialog nennt noch den Hersteller des Programms (Autor, Website, E-Mail, Copyright): Tragen Sie "
          "Ihre eigenen Angaben ein oder behalten Sie Ihre mit „Als meine Vorgaben“"})
        EXPECT_TRUE(said.count(expected)) << expected;
}

} // namespace
} // namespace folivo
