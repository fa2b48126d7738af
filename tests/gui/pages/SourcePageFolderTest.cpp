// The source page through its real widgets: the folder chosen through the dialog seam, refreshed, and the files a scan
// leaves out.

#include "SourcePageFixture.h"

#include "ScriptedDialogs.h"
#include "book/CompileProject.h"
#include "edit/EditHistory.h"
#include "models/SourceTreeModel.h"
#include "pages/TreeViews.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QCheckBox>
#include <QMenu>

#include <filesystem>
#include <sys/stat.h>

using namespace folivo;
using namespace folivo::gui;
using folivo::gui::test::ScriptedDialogs;
using Fixture = folivo::gui::test::SourcePageFixture;

class SourcePageFolderTest : public QObject {
    Q_OBJECT
private slots:
    void withoutFolderOnlyBrowseWorks();
    void browseShowsTheFolder();
    void cancelledDialogsChangeNothing();
    void refreshOfAVanishedFolderKeepsEverything();
    void filesLeftOutOfTheScanAreNamed();
    void refreshKeepsTheChoicesAndStartingOverDoesNot();
};

void SourcePageFolderTest::withoutFolderOnlyBrowseWorks()
{
    Fixture f;
    QVERIFY(f.page.BrowseButton()->isEnabled());
    for (const char* name : {"btnRefresh", "btnOutPut", "btnCompile"})
        QVERIFY2(!f.Get<QWidget>(name)->isEnabled(), name);
    QVERIFY(!f.Get<QWidget>("cboCompress")->isEnabled());
    QVERIFY(!f.Files()->isEnabled());
    QVERIFY(!f.page.EnableTocBox()->isEnabled());
    // The table is in sight, greyed.
    QVERIFY(f.Get<QSplitter>("splitter")->sizes()[1] > 0);
    QVERIFY(!f.Toc()->isEnabled());
    gui::test::SaveScreenshot(&f.page, "source-page-empty");
}

void SourcePageFolderTest::browseShowsTheFolder()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QCOMPARE(f.dialogs.FileDialogs, QStringList {"Choose The Root Folder"});
    QCOMPARE(f.Get<QLineEdit>("edtSource")->text(), QString::fromStdString(f.dir.Folder()));
    QCOMPARE(f.Get<QLineEdit>("edtOutPut")->text(), QString::fromStdString(f.dir.Folder() + "eBook"));
    QCOMPARE(f.project.Records.Source.SourceDir(), f.dir.Folder());
    // Folders first, then the folder's own files; all expanded.
    const QModelIndex root = f.Files()->model()->index(0, 0);
    QCOMPARE(root.data().toString(), "eBook");
    QCOMPARE(f.Files()->model()->rowCount(root), 5);
    QVERIFY(f.Files()->isExpanded(f.FileRow("sub/")));
    QCOMPARE(f.Tick("index.html", SourceTreeModel::Include), Qt::Checked);
    QCOMPARE(f.Tick("index.html", SourceTreeModel::Search), Qt::Checked);
    QCOMPARE(f.Tick("Readme.TXT", SourceTreeModel::Search), Qt::Unchecked);
    for (const char* name : {"btnRefresh", "btnOutPut", "btnCompile", "cboCompress", "chkEnableToc"})
        QVERIFY2(f.Get<QWidget>(name)->isEnabled(), name);
    // The visible columns, in the page's order, under the translator's captions.
    QHeaderView* header = f.Files()->header();
    QVERIFY(header->isSectionHidden(SourceTreeModel::RealPath));
    QVERIFY(header->isSectionHidden(SourceTreeModel::IsDir));
    QCOMPARE(f.Files()->model()->headerData(SourceTreeModel::Source, Qt::Horizontal).toString(), "Source");
    QVERIFY(!header->sectionsMovable());
    gui::test::SaveScreenshot(&f.page, "source-page-folder");
}

void SourcePageFolderTest::cancelledDialogsChangeNothing()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    const SourceInfo before = f.project.Records.Source;
    f.dialogs.FileNames.push_back(QString());
    QTest::mouseClick(f.page.BrowseButton(), Qt::LeftButton);
    f.dialogs.FileNames.push_back(QString());
    QTest::mouseClick(f.Get<QPushButton>("btnOutPut"), Qt::LeftButton);
    QVERIFY(!f.page.Working());
    QVERIFY(f.project.Records.Source == before);

    f.dialogs.FileNames.push_back("/books/out/My Book");
    QTest::mouseClick(f.Get<QPushButton>("btnOutPut"), Qt::LeftButton);
    QCOMPARE(f.Get<QLineEdit>("edtOutPut")->text(), "/books/out/My Book");
    QCOMPARE(f.project.Records.Source.OutputFile(), "/books/out/My Book");
}

void SourcePageFolderTest::refreshOfAVanishedFolderKeepsEverything()
{
    Fixture f;
    const std::string folder = f.dir / "book";
    f.dir.Write("book/page.htm", "x");
    f.dir.Write("book/notes.txt", "x");
    QVERIFY(f.ChooseFolder(folder));
    f.ClickTick("notes.txt", SourceTreeModel::Include);
    f.project.Toc.Insert(f.project.Toc.Root(), "kept");
    const Bytes files = f.project.Files.Serialize();
    const Bytes toc = f.project.Toc.Serialize();

    // An unmounted stick, a renamed folder: the refresh is refused by name,
    // and the tree, its ticks and the contents stay as they were.
    std::filesystem::rename(folder, f.dir / "renamed");
    QVERIFY(f.Click("btnRefresh"));
    QCOMPARE(f.dialogs.Messages.size(), 1);
    QCOMPARE(f.dialogs.Messages[0].Icon, QMessageBox::Critical);
    QVERIFY(f.dialogs.Messages[0].Text.contains(QString::fromStdString(folder)));
    QCOMPARE(f.project.Files.Serialize(), files);
    QCOMPARE(f.project.Toc.Serialize(), toc);
    QCOMPARE(f.Tick("notes.txt", SourceTreeModel::Include), Qt::Unchecked);
    gui::test::SaveScreenshot(&f.page, "source-page-refresh-refused");

    // Back in place, a second Refresh works as before.
    std::filesystem::rename(f.dir / "renamed", folder);
    QVERIFY(f.Click("btnRefresh"));
    QCOMPARE(f.dialogs.Messages.size(), 1);
}

void SourcePageFolderTest::filesLeftOutOfTheScanAreNamed()
{
    Fixture f;
    auto* leftOut = f.Get<QLabel>("lblLeftOut");
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QVERIFY(leftOut->isHidden()); // plain files and folders only

    // A pipe is not in the tree (reading it would hang the build); the line says so.
    QCOMPARE(::mkfifo((f.dir / "pipe.htm").c_str(), 0600), 0);
    QVERIFY(f.Click("btnRefresh"));
    QVERIFY(!f.FileRow("pipe.htm").isValid());
    QVERIFY(f.FileRow("index.html").isValid());
    QVERIFY(leftOut->isVisible());
    QCOMPARE(leftOut->text(), "Left out 1 file that is not a regular file (a pipe, socket or device): pipe.htm");
    QCOMPARE(leftOut->toolTip(), QString::fromStdString(f.dir / "pipe.htm"));
    gui::test::SaveScreenshot(&f.page, "source-page-left-out");

    // Many, in folders too: all counted, a few named by their place in the
    // folder, every one in full in the tool tip.
    QStringList pipes {QString::fromStdString(f.dir / "pipe.htm")};
    for (const char* name : {"sub/p1", "sub/p2", "empty/p3"}) {
        QCOMPARE(::mkfifo((f.dir / name).c_str(), 0600), 0);
        pipes << QString::fromStdString(f.dir / name);
    }
    QVERIFY(f.Click("btnRefresh"));
    const QString text = leftOut->text();
    QVERIFY2(text.startsWith("Left out 4 files that are not regular files (pipes, sockets or devices): "),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(", \u2026")) && text.section(": ", 1).count(", ") == 3, qPrintable(text));
    QStringList tip = leftOut->toolTip().split('\n');
    tip.sort();
    pipes.sort();
    QCOMPARE(tip, pipes);
    QVERIFY(!text.contains(QString::fromStdString(f.dir.Folder())));
    QVERIFY(!f.FileRow("p1").isValid());

    // Another folder without such files: the line goes.
    const std::string other = f.dir / "sub";
    std::filesystem::remove(f.dir / "sub/p1");
    std::filesystem::remove(f.dir / "sub/p2");
    QVERIFY(f.ChooseFolder(other));
    QVERIFY(leftOut->isHidden());
    QVERIFY(f.dialogs.Messages.isEmpty());

    // A book built earlier into the folder, under any name: listed unticked, and said.
    {
        ProjectFile built("eBook");
        built.ChooseSourceFolder(other);
        CompileInputs in = GatherCompileInputs(built.Collect(), built.Files);
        in.Source.SetOutputFile(f.dir / "sub/E-Book");
        in.StubPath = f.dir.Write("stub", "\x7f"
                                          "ELF a reader program");
        in.LanguagePath = f.dir.Write("German.ini", "[Language]\n");
        QCOMPARE(int(CompileProject(in, {}).Result), int(CompileResult::Done));
    }
    QStringList notices;
    QObject::connect(&f.page, &ProjectPage::noticed, [&](const QString& text) { notices << text; });
    QVERIFY(f.Click("btnRefresh"));
    QCOMPARE(notices.size(), 2); // the refresh's own account, then the books
    QVERIFY2(notices[1].contains(QString::fromStdString(f.dir / "sub/E-Book")), qPrintable(notices[1]));
    QCOMPARE(f.Tick("E-Book", SourceTreeModel::Include), Qt::Unchecked);
}

// The Refresh button keeps what the author chose and says what came and
// went in the status bar; the full reset sits in the menu beside it.
void SourcePageFolderTest::refreshKeepsTheChoicesAndStartingOverDoesNot()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    f.ClickTick("Readme.TXT", SourceTreeModel::Include);
    QCOMPARE(f.Tick("Readme.TXT", SourceTreeModel::Include), Qt::Unchecked);
    f.project.Toc.AddFromSource(f.project.Files, f.project.Files.FindFile("sub/a.htm", f.dir.Folder()), nullptr,
                                f.dir.Folder());
    const Bytes toc = f.project.Toc.Serialize();
    QStringList notices;
    QObject::connect(&f.page, &ProjectPage::noticed, [&](const QString& text) { notices << text; });

    f.dir.Write("fresh.htm", "<title>Fresh</title>");
    std::filesystem::remove(f.dir / "sub/a.htm");
    QVERIFY(f.Click("btnRefresh"));
    QCOMPARE(f.Tick("Readme.TXT", SourceTreeModel::Include), Qt::Unchecked);
    QCOMPARE(f.Tick("fresh.htm", SourceTreeModel::Include), Qt::Checked);
    QVERIFY(!f.FileRow("a.htm").isValid());
    QCOMPARE(f.project.Toc.Serialize(), toc);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices[0].startsWith("1 new files: fresh.htm; 1 files are gone from the folder and left the project: "
                                   "sub/a.htm; 1 contents entries name pages that are gone: "),
             qPrintable(notices[0]));
    QVERIFY2(notices[0].endsWith("(sub\\a.htm)"), qPrintable(notices[0]));
    gui::test::SaveScreenshot(&f.page, "source-page-refresh-kept");
    QCOMPARE(f.page.History().UndoLabel(), "Refresh");
    f.page.Undo();
    QCOMPARE(f.Tick("a.htm", SourceTreeModel::Include), Qt::Checked);
    f.page.Redo();

    // Starting over, from the menu beside the button: every tick to its default.
    auto* more = f.Get<QToolButton>("btnRefreshMore");
    QVERIFY(more->isEnabled());
    QVERIFY(more->menu()->actions().contains(f.Get<QAction>("actRefreshStartOver")));
    QVERIFY(f.AutoToc("actRefreshStartOver"));
    QCOMPARE(f.Tick("Readme.TXT", SourceTreeModel::Include), Qt::Checked);
    QCOMPARE(f.page.History().UndoLabel(), "Refresh, Starting Over");
}

QTEST_MAIN(SourcePageFolderTest)
#include "SourcePageFolderTest.moc"
