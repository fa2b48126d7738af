/*
 * Plays a user's commands against a ProjectSession and checks which questions come up, what
 * becomes of the open project and what ends up on disk. The session works on a ProjectFile that
 * the tests also edit directly, and it puts its questions to a SessionPrompts, answered here from
 * a script. Commands return false when the user backs out, and the project must then be as it was.
 * For a named project, unsaved work means that a fresh serialisation differs from the file on
 * disk, so direct edits to the records count as well.
 */
#include "project/ProjectSession.h"

#include "book/CompileProject.h"
#include "TempDir.h"
#include "io/AtomicFile.h"
#include "io/Error.h"
#include "io/WriteLog.h"
#include "project/AppInfo.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <sstream>

namespace folivo {
namespace {

using Answer = SessionPrompts::Answer;

// Answers the session's questions from a script and records what was asked.
// A question the script did not expect fails the test.
class ScriptedPrompts : public SessionPrompts {
public:
    // Answers are used up from the front. One that is left over does not fail a test by itself,
    // which is why the tests also compare asked.
    std::deque<Answer> saveAnswers;
    // In this queue and the next, an empty string stands for a dialog the user cancelled.
    std::deque<std::string> saveNames;
    std::deque<std::string> openNames;
    // One entry per question in the order asked, across all three kinds. It grows until a test
    // clears it.
    std::vector<std::string> asked;

    Answer AskSaveChanges() override
    {
        // Recorded before the queue is checked, so an unexpected question appears in the list too.
        asked.push_back("save changes?");
        if (saveAnswers.empty()) {
            ADD_FAILURE() << "unexpected save question";
            // ADD_FAILURE does not leave the function, so an answer is still needed. Cancel is the
            // one that neither saves nor drops the project.
            return Answer::Cancel;
        }
        return Pop(saveAnswers);
    }
    std::string AskSaveFileName() override
    {
        asked.push_back("save as");
        if (saveNames.empty()) {
            ADD_FAILURE() << "unexpected save dialog";
            return {};
        }
        return Pop(saveNames);
    }
    std::string AskOpenFileName() override
    {
        asked.push_back("open");
        if (openNames.empty()) {
            ADD_FAILURE() << "unexpected open dialog";
            return {};
        }
        return Pop(openNames);
    }

private:
    // The queue must not be empty, which the callers check first, as front and pop_front are
    // undefined on an empty deque. The value is moved out before pop_front destroys its element.
    template <class T>
    static T Pop(std::deque<T>& q)
    {
        T v = std::move(q.front());
        q.pop_front();
        return v;
    }
};

using Asked = std::vector<std::string>;

class ProjectSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ends in a slash, and later tests compare the project's source folder with exactly this
        // string.
        folder = dir.Folder() + "book/";
        // Puts the book folder into the temporary directory as its only entry; the test that
        // counts directory entries relies on that.
        dir.Write("book/index.html", "<title>Home</title>");
        dir.Write("book/b.txt", "b");
    }

    // A named project saved from the book folder, opened afresh.
    void StartNamed(const std::string& name = "p.ebp")
    {
        path = dir / name;
        project.ChooseSourceFolder(folder);
        prompts.saveNames = {path};
        // A failed assertion here ends only this helper and not the test that called it; the
        // failure is still reported.
        ASSERT_TRUE(session.SaveAs());
        // Forgets the save dialog of the preparation, so that a test's expected list holds only
        // its own questions.
        prompts.asked.clear();
    }

    test::TempDir dir;
    std::string folder, path;
    ProjectFile project {"eBook"};
    ScriptedPrompts prompts;
    // Declared last because it is built from project and prompts, which must exist before it and
    // outlast it.
    ProjectSession session {project, prompts};
};

TEST(ProjectCaption, NamesTheFileOrUntitledAndLeavesDefaultEbpAlone)
{
    const std::string title(AppInfo.ProductTitle);
    const struct {
        std::string fileName;
        // No value means that there is no caption to show, which is not the same as the Untitled
        // one. Only the exact file name default.ebp, in any case, gives this; default.ebp.bak has
        // a normal caption.
        std::optional<std::string> caption;
    } cases[] = {
        {"", title + " - Untitled"},
        {"/home/ann/My Book.EBP", title + " - My Book.EBP"},
        {"relative.ebp", title + " - relative.ebp"},
        {"/x/default.ebp", std::nullopt},
        {"/x/Default.EBP", std::nullopt},
        {"/x/default.ebp.bak", title + " - default.ebp.bak"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectCaption(c.fileName), c.caption) << c.fileName;
}

TEST_F(ProjectSessionTest, UnnamedProjectIsWorthSavingOnlyWithASourceFolder)
{
    EXPECT_FALSE(session.HasChanged());
    EXPECT_TRUE(session.New()) << "no folder: nothing asked";
    EXPECT_TRUE(prompts.asked.empty());

    // A source folder is the first thing worth keeping in an unnamed project, so from here on the
    // same New has to ask.
    project.ChooseSourceFolder(folder);
    EXPECT_TRUE(session.HasChanged());

    prompts.saveAnswers = {Answer::Cancel};
    EXPECT_FALSE(session.New());
    EXPECT_EQ(project.Records.Source.SourceDir(), folder) << "Cancel keeps the project";

    prompts.saveAnswers = {Answer::No};
    EXPECT_TRUE(session.New());
    EXPECT_TRUE(project.Records.Source.SourceDir().empty()) << "No drops the project";
    EXPECT_EQ(project.Files.Nodes().Count(), 0u);
    EXPECT_EQ(session.FileName(), "");
    // Two questions for three calls of New, because the first call came before a folder was
    // chosen.
    EXPECT_EQ(prompts.asked, (Asked {"save changes?", "save changes?"}));
}

TEST_F(ProjectSessionTest, YesOnAnUnnamedProjectAsksANameAndSaves)
{
    project.ChooseSourceFolder(folder);
    const std::string saved = dir / "saved.ebp";
    prompts.saveAnswers = {Answer::Yes};
    prompts.saveNames = {saved};
    // MayClose runs the whole chain by itself: it asks, gets a name, saves, and only then allows
    // closing.
    EXPECT_TRUE(session.MayClose());
    EXPECT_EQ(prompts.asked, (Asked {"save changes?", "save as"}));
    EXPECT_EQ(session.FileName(), saved);
    EXPECT_EQ(ReadFileBytes(saved), ProjectFileBytes(project.Collect()));
    // Now that the project has a name it is measured against its file, which was just written from
    // the same records.
    EXPECT_FALSE(session.HasChanged());
}

TEST_F(ProjectSessionTest, YesThenCancelInTheSaveDialogStopsThePendingCommand)
{
    project.ChooseSourceFolder(folder);
    // Each command uses up one answer and one file name, so the script is filled again before
    // every command.
    const auto yesThenCancel = [&] {
        prompts.saveAnswers = {Answer::Yes};
        prompts.saveNames = {""};
    };
    yesThenCancel();
    EXPECT_FALSE(session.MayClose());
    yesThenCancel();
    EXPECT_FALSE(session.New());
    yesThenCancel();
    // Open asks for its file before the save question, so it needs a name in the script. The file
    // need not exist, since the command stops before reading it.
    prompts.openNames = {dir / "other.ebp"};
    EXPECT_FALSE(session.Open());

    EXPECT_EQ(project.Records.Source.SourceDir(), folder) << "the work is still there";
    EXPECT_EQ(session.FileName(), "");
    EXPECT_TRUE(session.HasChanged());
    // The one entry is the book folder from SetUp.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "nothing written";
}

TEST_F(ProjectSessionTest, ReopeningWithoutEditsAsksNothingAndAnEditAsks)
{
    StartNamed();
    prompts.openNames = {path};
    // The same file is opened again while nothing differs from it, so the open dialog is the only
    // question.
    EXPECT_TRUE(session.Open()) << "unchanged: no question";
    EXPECT_EQ(session.FileName(), path);
    EXPECT_FALSE(session.HasChanged()) << "a fresh serialisation equals the file";
    EXPECT_TRUE(session.MayClose());

    project.Records.Viewer.SetTitle("Edited");
    EXPECT_TRUE(session.HasChanged());
    // Kept to prove that Yes really wrote the file, since MayClose would also return true if the
    // edit had merely been dropped.
    const Bytes before = ReadFileBytes(path);
    prompts.saveAnswers = {Answer::Yes};
    EXPECT_TRUE(session.MayClose()) << "Yes on a named project saves without a dialog";
    EXPECT_NE(ReadFileBytes(path), before);
    // The MayClose before the edit asked nothing, the one after it asked once, and no save dialog
    // appeared because the name was known.
    EXPECT_EQ(prompts.asked, (Asked {"open", "save changes?"}));
    EXPECT_FALSE(session.HasChanged());
}

TEST_F(ProjectSessionTest, OpenChoosesTheFileBeforeTheSaveQuestion)
{
    StartNamed();
    project.Records.Viewer.SetTitle("Edited");

    prompts.openNames = {""};
    EXPECT_FALSE(session.Open()) << "a cancelled open dialog asks nothing more";
    // The project has an edit, yet the save question does not come up: whoever backs out of the
    // file dialog need not decide about the edit.
    EXPECT_EQ(prompts.asked, (Asked {"open"}));

    prompts.asked.clear();
    prompts.openNames = {path};
    prompts.saveAnswers = {Answer::Cancel};
    EXPECT_FALSE(session.Open());
    EXPECT_EQ(prompts.asked, (Asked {"open", "save changes?"}));
    EXPECT_EQ(project.Records.Viewer.Title(), "Edited") << "Cancel leaves the project open";

    prompts.openNames = {path};
    prompts.saveAnswers = {Answer::No};
    EXPECT_TRUE(session.Open());
    // StartNamed saved the project before the title was set, so reading the file again gives the
    // empty title.
    EXPECT_EQ(project.Records.Viewer.Title(), "") << "No drops the edit and reads the file";
}

TEST_F(ProjectSessionTest, DeletedOrMovedFileCountsAsChanged)
{
    // Even unedited: nothing on disk holds the work any more.
    StartNamed();
    EXPECT_FALSE(session.HasChanged());
    // The session is not told about the move; it has to notice by itself that its file is gone.
    std::filesystem::rename(path, dir / "moved.ebp");
    EXPECT_TRUE(session.HasChanged());
    prompts.saveAnswers = {SessionPrompts::Answer::Cancel};
    EXPECT_FALSE(session.MayClose());
    prompts.saveAnswers = {SessionPrompts::Answer::Yes};
    EXPECT_TRUE(session.MayClose());
    EXPECT_EQ(prompts.asked, (Asked {"save changes?", "save changes?"}));
    EXPECT_TRUE(std::filesystem::exists(path)) << "Yes writes it back under its name";

    // There, but it cannot be read back (a socket in its place refuses
    // even root): no proof that the work is saved.
    std::filesystem::remove(path);
    // Binding the socket creates a file of that name which exists but cannot be opened for
    // reading. HasChanged then has nothing to compare with and must answer true rather than raise
    // an error or take the work as saved.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array. The length must be strictly less than its size, so that a
    // zero from the cleared address still follows the path.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(session.HasChanged());
    ::close(socket);
}

TEST_F(ProjectSessionTest, ConvertedOldProjectAsksUntilSaved)
{
    // A project in the older XML form, with a comma in the build time and words for the flags.
    // Loading converts it to the current records.
    const std::string old = dir.Write(
        "old.ebp",
        "<ebook><user_settings><about><author>Ann</author><web_page>w</web_page><email>e</email>"
        "<copy_right>c</copy_right><misc>m</misc><make_time>36526,5</make_time></about>"
        "<ebookid>{id}</ebookid><home_dir>" +
            folder +
            "</home_dir><home_page>index.html</home_page>"
            "<output_dir>C:\\old\\book.exe</output_dir><compresstype>3</compresstype>"
            "<skin><title>T</title><icon/><splash/><left>1</left><top>2</top><height>300</height><width>500</width>"
            "<windowstyle>center</windowstyle></skin></user_settings>"
            "<security><global><print_allow>true</print_allow><copy_allow>no</copy_allow>"
            "<source_access>true</source_access></global></security></ebook>");
    session.Load(old);
    ASSERT_TRUE(project.Converted);
    // Unlike a compiled book, a converted project keeps its file name, so Yes below saves over the
    // old file without a dialog.
    EXPECT_EQ(session.FileName(), old);
    EXPECT_TRUE(session.HasChanged()) << "the XML file never equals a serialisation";

    prompts.saveAnswers = {Answer::No};
    EXPECT_TRUE(session.MayClose());
    // No let the closing go on but wrote nothing, so the file is still XML and the question
    // returns.
    prompts.saveAnswers = {Answer::Yes};
    EXPECT_TRUE(session.MayClose());
    EXPECT_EQ(prompts.asked, (Asked {"save changes?", "save changes?"}));
    EXPECT_FALSE(session.HasChanged()) << "saved in the current format over the old file";
}

TEST_F(ProjectSessionTest, FailedOpenKeepsTheProjectThatWasOpenAndTheFileUntouched)
{
    StartNamed();
    project.Records.Viewer.SetTitle("Unsaved");
    // The serialised project, with its unsaved title, serves as the picture of the state that must
    // survive the failed open.
    const Bytes records = ProjectFileBytes(project.Collect());
    // 300 letters are neither a container nor an XML project, so the file can be read but not
    // understood: FormatError here, against IoError for the missing file below.
    const std::string bad = dir.Write("bad.ebp", std::string(300, 'x'));
    const std::string before = test::ReadText(bad);
    // Even though the user agrees to drop the edit, it must survive: the open project may be given
    // up only once the new one has been loaded.
    prompts.saveAnswers = {SessionPrompts::Answer::No};
    prompts.openNames = {bad};
    EXPECT_THROW(session.Open(), FormatError);

    // Its name, its contents and its unsaved change stay.
    EXPECT_EQ(session.FileName(), path);
    EXPECT_EQ(session.Caption(), ProjectCaption(path));
    EXPECT_EQ(ProjectFileBytes(project.Collect()), records);
    EXPECT_TRUE(session.HasChanged());
    EXPECT_TRUE(session.Save());
    EXPECT_EQ(test::ReadText(bad), before) << "Save writes where it always did";

    EXPECT_THROW(session.Load(dir / "missing.ebp"), IoError);
    EXPECT_EQ(session.FileName(), path);
}

TEST_F(ProjectSessionTest, SaveAsksANameOnlyWhenUnnamedAndSaveAsAlways)
{
    project.ChooseSourceFolder(folder);
    prompts.saveNames = {""};
    EXPECT_FALSE(session.Save());
    EXPECT_EQ(session.Caption(), ProjectCaption(""));

    const std::string first = dir / "first.ebp";
    prompts.saveNames = {first};
    EXPECT_TRUE(session.Save());
    project.Records.Viewer.SetTitle("Edited");
    EXPECT_TRUE(session.Save()) << "named: no dialog";
    EXPECT_EQ(ReadFileBytes(first), ProjectFileBytes(project.Collect()));

    const std::string second = dir / "Default.ebp";
    // One answer for each of the two SaveAs calls, first a cancelled dialog and then a name. The
    // second name also covers the default.ebp rule, which leaves no caption.
    prompts.saveNames = {"", second};
    EXPECT_FALSE(session.SaveAs());
    EXPECT_EQ(session.FileName(), first) << "a cancelled Save As keeps the name";
    EXPECT_TRUE(session.SaveAs());
    EXPECT_EQ(session.FileName(), second);
    EXPECT_EQ(session.Caption(), std::nullopt);
    // Four dialogs for five save commands, because the Save of the already named project asked
    // nothing.
    EXPECT_EQ(prompts.asked, (Asked {"save as", "save as", "save as", "save as"}));
}

TEST_F(ProjectSessionTest, BookOpensAsAnUnnamedProjectSoSavingCannotOverwriteIt)
{
    project.ChooseSourceFolder(folder);
    const std::string book = dir / "book.out";
    project.Records.Source.SetOutputFile(book);
    // Compiles a real book from the project. The stub and language files it needs are written into
    // the temporary folder, so the test depends on nothing installed.
    CompileInputs in = GatherCompileInputs(project.Collect(), project.Files);
    in.StubPath = dir.Write("interface.dll", "MZ" + std::string(100, 'S'));
    in.LanguagePath = dir.Write("English.ini", "[Language]\r\n");
    ASSERT_EQ(CompileProject(in, nullptr).Result, CompileResult::Done);
    const Bytes bookBytes = ReadFileBytes(book);

    // The project on screen still has no file of its own but does have a source folder, so opening
    // the book brings up the save question first.
    prompts.saveAnswers = {Answer::No};
    prompts.openNames = {book};
    EXPECT_TRUE(session.Open());
    // The project is taken from the book but the book's name is not, which forces Save to ask. If
    // the name were kept, Save would put a bare project file in place of the finished book.
    EXPECT_EQ(session.FileName(), "");
    EXPECT_EQ(project.Records.Source.SourceDir(), folder);
    const std::string saved = dir / "found.ebp";
    prompts.saveNames = {saved};
    EXPECT_TRUE(session.Save());
    EXPECT_EQ(ReadFileBytes(book), bookBytes);
    EXPECT_EQ(session.FileName(), saved);
}

TEST_F(ProjectSessionTest, LoadWritesItsTraceLines)
{
    const std::string log = dir / "log.txt";
    SetLogFileName(log);
    // The trace is wanted only with this switch on the command line, which is shared by the whole
    // process.
    SetCommandLine(std::vector<std::string> {"/debug"});
    project.ChooseSourceFolder(folder);
    // Only this one of the two contents flags is set, so the expected lines show one True and one
    // False and a mix-up would be seen.
    project.Records.Source.SetEnableToc(true);
    path = dir / "p.ebp";
    // Saved through the project and not the session, so that the session's first contact with the
    // file is the Load being traced.
    project.Save(path);

    session.Load(path);
    // Takes the switch away again, so that tests running later in the same process do not inherit
    // it.
    SetCommandLine(std::vector<std::string> {});

    std::vector<std::string> lines;
    std::istringstream in(test::ReadText(log));
    // getline removes the LF but leaves the CR. A line with n characters of text has 24 of time
    // stamp before them and the CR after them, n + 25 in all, so taking size - 25 from position 24
    // leaves just the text.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(24, line.size() - 25)); // without time stamp and CR
    EXPECT_EQ(lines, (std::vector<std::string> {"load Project:" + path, "Show Toc :False", "Enable Toc :True"}));
}

} // namespace
} // namespace folivo
