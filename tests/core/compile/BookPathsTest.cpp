#include "project/BookPaths.h"

#include "CompileFixture.h"
#include "project/BookFile.h"

#include <filesystem>

namespace folivo {
namespace {

// Records as a project at /w/co1 holds them: a folder, an icon, a splash
// and a tree with one page below the folder.
ProjectRecords Sample(const std::string& base)
{
    ProjectRecords r = NewProjectRecords();
    r.Source.SetSourceDir(base + "/docs/");
    r.Viewer.SetIconFile(base + "/art/book.ico");
    r.Viewer.SetSplashFile("/usr/share/pictures/splash.jpg");
    SourceTree files;
    Tree& nodes = files.Nodes();
    TreeNode* root = nodes.Append(nullptr, {"eBook", {}, {}, {}, {}, true});
    nodes.Append(root, {"index.html", true, true, base + "/docs/index.html", true, false});
    r.SourceTree = files.Serialize();
    return r;
}

std::string TreePath(const Bytes& tree)
{
    SourceTree files;
    files.Load(ByteView(tree));
    return files.Nodes().NodeAt(1)->Value(SourceColumn::RealPath).Text();
}

// What the book records, by where the project and the book lie, and what a
// book so recorded resolves to once the whole checkout has moved to /x/co2.
TEST(BookPaths, RecordedRelativeToTheProjectAndResolvedWhereTheBookLies)
{
    const struct {
        const char* name;
        std::string book, project;
        std::string folder, output, icon, splash, page; // as recorded
        std::string movedBook; // where the book lies when opened, the checkout moved to /x/co2
    } cases[] = {
        {"book below the project's folder", "/w/co1/out/Book", "/w/co1/book.json", "./docs/", "./out/Book",
         "./art/book.ico", "../../usr/share/pictures/splash.jpg", "./docs/index.html", "/x/co2/out/Book"},
        {"book in the source folder (the default)", "/w/co1/docs/eBook", "/w/co1/p.ebp", "./docs/", "./docs/eBook",
         "./art/book.ico", "../../usr/share/pictures/splash.jpg", "./docs/index.html", "/x/co2/docs/eBook"},
        {"project in a subfolder", "/w/co1/out/Book", "/w/co1/proj/p.ebp", "../docs/", "Book", "../art/book.ico",
         "../../../usr/share/pictures/splash.jpg", "../docs/index.html", "/x/co2/proj/Book"},
        {"book outside the project's folder", "/srv/books/Book", "/w/co1/p.ebp", "./docs/", "Book", "./art/book.ico",
         "../../usr/share/pictures/splash.jpg", "./docs/index.html", "/x/co2/Book"}, // copied beside its project
        {"project never saved: the book's folder", "/w/co1/Book", "", "./docs/", "./Book", "./art/book.ico",
         "../../usr/share/pictures/splash.jpg", "./docs/index.html", "/x/co2/Book"},
        {"the project is the book", "/w/co1/Book", "/w/co1/Book", "./docs/", "./Book", "./art/book.ico",
         "../../usr/share/pictures/splash.jpg", "./docs/index.html", "/x/co2/Book"},
        {"the source folder is the project's", "/w/co1/docs/eBook", "/w/co1/docs/p.ebp", "./", "./eBook",
         "../art/book.ico", "../../../usr/share/pictures/splash.jpg", "./index.html", "/x/co2/docs/eBook"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectRecords book = RecordsForBook(Sample("/w/co1"), c.book, c.project);
        EXPECT_EQ(book.Source.SourceDir(), c.folder);
        EXPECT_EQ(book.Source.OutputFile(), c.output);
        EXPECT_EQ(book.Viewer.IconFile(), c.icon);
        EXPECT_EQ(book.Viewer.SplashFile(), c.splash);
        EXPECT_EQ(TreePath(book.SourceTree), c.page);
        // The same project checked out elsewhere gives the same records.
        const auto moved = [](const std::string& path) {
            return path.starts_with("/w/co1/") ? "/x/co2/" + path.substr(7) : path;
        };
        const ProjectRecords other = RecordsForBook(Sample("/x/co2"), moved(c.book), moved(c.project));
        EXPECT_TRUE(other.Source == book.Source && other.Viewer == book.Viewer && other.SourceTree == book.SourceTree);

        SourceInfo source = book.Source;
        ViewerOption viewer = book.Viewer;
        SourceTree files;
        files.Load(ByteView(book.SourceTree));
        ResolveBookPaths(source, viewer, files, c.movedBook);
        EXPECT_EQ(source.OutputFile(), c.movedBook) << "the book names itself";
        EXPECT_EQ(source.SourceDir(), "/x/co2/docs/");
        EXPECT_EQ(viewer.IconFile(), "/x/co2/art/book.ico");
        EXPECT_EQ(viewer.SplashFile(), "/usr/share/pictures/splash.jpg");
        EXPECT_EQ(files.Nodes().NodeAt(1)->Value(SourceColumn::RealPath).Text(), "/x/co2/docs/index.html");
    }
}

TEST(BookPaths, AbsolutePathsOfOlderBooksAndPathsTooLongStayAsTheyAre)
{
    // A book built before: absolute paths, opened as they are.
    ProjectRecords old = Sample("/w/co1");
    old.Source.SetOutputFile("/w/co1/out/Book");
    SourceInfo source = old.Source;
    ViewerOption viewer = old.Viewer;
    SourceTree files;
    files.Load(ByteView(old.SourceTree));
    ResolveBookPaths(source, viewer, files, "/elsewhere/Book");
    EXPECT_EQ(source.View().size(), old.Source.View().size());
    EXPECT_TRUE(source == old.Source);
    EXPECT_TRUE(viewer == old.Viewer);
    EXPECT_EQ(files.Serialize(), old.SourceTree);

    // A relative form longer than the field keeps the absolute path.
    ProjectRecords deep = Sample("/w");
    const std::string far = "/" + std::string(60, 'a') + "/" + std::string(60, 'b') + "/" + std::string(60, 'c') + "/" +
                            std::string(60, 'd') + "/Book";
    deep.Viewer.SetIconFile("/i.ico");
    const ProjectRecords book = RecordsForBook(deep, far, far);
    EXPECT_EQ(book.Viewer.IconFile(), "../../../../i.ico");
    EXPECT_EQ(book.Source.OutputFile(), "./Book");
    deep.Viewer.SetIconFile("/" + std::string(250, 'i'));
    EXPECT_EQ(RecordsForBook(deep, far, far).Viewer.IconFile(), "/" + std::string(250, 'i'));
}

class BookFromTwoPlaces : public test::CompileFixture {};

// Built from the same project in two folders, the books are the same bytes
// and hold nothing of either folder; each opens as the project of its own
// folder.
TEST_F(BookFromTwoPlaces, GivesTheSameBytesAndOpensWhereItLies)
{
    namespace fs = std::filesystem;
    dir.Write("art/book.ico", "not really an icon");
    const test::TempDir other;
    const std::string second = other / "checkout";
    fs::copy(dir.Folder(), second, fs::copy_options::recursive);
    const std::string secondSource = second + "/src/";
    const auto build = [&](const std::string& base, const std::string& sourceFolder) {
        ProjectFile project("eBook");
        project.ChooseSourceFolder(sourceFolder);
        project.Records.Source.SetOutputFile(base + "/out/book");
        project.Records.Viewer.SetSplashFile(base + "/art/none.jpg"); // recorded, not read: NoSplash
        project.Records.About.SetBookId("{5f0d1c2e-7a41-4c8e-9b3d-2e6f4a9c1b70}");
        project.Records.About.SetBuildTime(46000.5);
        project.Save(base + "/p.ebp");
        CompileInputs in = GatherCompileInputs(project.Collect(), project.Files);
        in.StubPath = stub;
        in.LanguagePath = language;
        in.ProjectPath = base + "/p.ebp";
        const CompileOutcome outcome = CompileProject(in, nullptr);
        EXPECT_EQ(outcome.Result, CompileResult::Done) << outcome.Message;
        return test::ReadText(base + "/out/book");
    };
    const std::string first = build(dir.Folder().substr(0, dir.Folder().size() - 1), source);
    const std::string again = build(second, secondSource);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == again) << "the same bytes";
    EXPECT_EQ(first.find(dir.Folder()), std::string::npos) << "the book holds its folder";
    EXPECT_EQ(again.find(second), std::string::npos) << "the book holds its folder";
    EXPECT_EQ(first.find("/tmp/"), std::string::npos) << "the book holds a disk path";

    // Opened as a project from its new place, it is the project there.
    ProjectFile reopened("eBook");
    reopened.Open(second + "/out/book");
    EXPECT_TRUE(reopened.FromBook);
    EXPECT_EQ(reopened.Records.Source.SourceDir(), secondSource);
    EXPECT_EQ(reopened.Records.Source.OutputFile(), second + "/out/book");
    EXPECT_EQ(reopened.Records.Viewer.SplashFile(), second + "/art/none.jpg");
    EXPECT_EQ(reopened.Files.GetIncludeList().size(), 4u);
    for (const std::string& path : reopened.Files.GetIncludeList())
        EXPECT_TRUE(FileExists(path)) << path;
    EXPECT_EQ(reopened.Files.GetStartPage(secondSource), "index.html");
}

} // namespace
} // namespace folivo
