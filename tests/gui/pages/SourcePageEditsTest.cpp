// The source page through its real widgets: the records behind the controls, and undo and redo of every edit.

#include "SourcePageFixture.h"

#include "ScriptedDialogs.h"
#include "book/CompileProject.h"
#include "edit/EditHistory.h"
#include "models/SourceTreeModel.h"
#include "models/TocTreeModel.h"
#include "pages/TreeViews.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>

#include <sys/stat.h>

using namespace folivo;
using namespace folivo::gui;
using folivo::gui::test::ScriptedDialogs;
using Fixture = folivo::gui::test::SourcePageFixture;

class SourcePageEditsTest : public QObject {
    Q_OBJECT
private slots:
    void recordsFollowTheControls();
    void undoAndRedoEveryEdit();
    void anotherProjectClearsTheFilterAndTheStack();
};

void SourcePageEditsTest::recordsFollowTheControls()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    auto* compress = f.Get<QComboBox>("cboCompress");
    QCOMPARE(compress->count(), 4);
    // Chosen by keys, as the user chooses: each position has its code.
    compress->setFocus();
    QCOMPARE(compress->currentIndex(), 0);
    QCOMPARE(int(f.project.Records.Source.CompressLevel()), 2);
    for (int code : {0, 1, 3}) {
        QTest::keyClick(compress, Qt::Key_Down);
        QCOMPARE(int(f.project.Records.Source.CompressLevel()), code);
    }
    QTest::keyClick(compress, Qt::Key_Home);
    QCOMPARE(int(f.project.Records.Source.CompressLevel()), 2);
    QCOMPARE(compress->itemText(0), "Default(Recommended)");
    // A record's code picks the list position; a code the list does not
    // offer shows the first item, not what the project before showed, and
    // that is what saving stores.
    f.project.Records.Source.SetCompressLevel(3);
    f.project.NotifyChanged();
    QCOMPARE(compress->currentIndex(), 3);
    f.project.Records.Source.SetCompressLevel(7);
    f.project.NotifyChanged();
    QCOMPARE(compress->currentIndex(), 0);
    QCOMPARE(int(f.project.Collect().Source.CompressLevel()), 2);

    // A book path that does not fit its 255 bytes is refused, not cut to
    // name another file; the box and the record keep what they had.
    const QString before = f.Get<QLineEdit>("edtOutPut")->text();
    const QString deep = QString::fromStdString(f.dir / std::string(260, 'b'));
    f.dialogs.FileNames.push_back(deep);
    QTest::mouseClick(f.Get<QPushButton>("btnOutPut"), Qt::LeftButton);
    QCOMPARE(f.dialogs.Messages.size(), 1);
    QVERIFY(f.dialogs.Messages[0].Text.contains("255"));
    QCOMPARE(f.Get<QLineEdit>("edtOutPut")->text(), before);
    QCOMPARE(QString::fromStdString(f.project.Records.Source.OutputFile()), before);

    QSignalSpy compile(&f.page, &TfrmSource::compileRequested);
    QTest::mouseClick(f.Get<QPushButton>("btnCompile"), Qt::LeftButton);
    QCOMPARE(compile.count(), 1);
}

// Each kind of edit through the widgets, undone and redone: the project
// comes back to the bytes it had before, and forward to those after.
void SourcePageEditsTest::undoAndRedoEveryEdit()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QTest::mouseClick(f.page.EnableTocBox(), Qt::LeftButton);
    TocView* toc = f.Toc();
    const auto state = [&] {
        Bytes all = f.project.Files.Serialize();
        const Bytes more = f.project.Toc.Serialize();
        all.insert(all.end(), more.begin(), more.end());
        const ByteView record = f.project.Records.Source.View();
        all.insert(all.end(), record.begin(), record.end());
        return all;
    };
    const auto click = [&](const char* name) { QTest::mouseClick(f.Get<QAbstractButton>(name), Qt::LeftButton); };
    const auto focus = [&](const std::string& title) { toc->setCurrentIndex(f.TocIndex(f.TocEntry(title))); };
    const auto rename = [&](const char* text) {
        QTRY_VERIFY(toc->viewport()->findChild<QLineEdit*>());
        auto* editor = toc->viewport()->findChild<QLineEdit*>();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!toc->viewport()->findChild<QLineEdit*>());
    };
    const struct {
        const char* label;
        std::function<void()> edit;
    } cases[] = {
        {"Include", [&] { f.ClickTick("pic.jpg", SourceTreeModel::Include); }},
        {"Exclude",
         [&] {
             f.Files()->setCurrentIndex(f.FileRow("sub/"));
             f.page.ApplyToChosen(FileAction::Exclude);
         }},
        // Insert and Child open the new title for typing; it is typed.
        {"Insert",
         [&] {
             toc->setCurrentIndex(f.TocIndex(f.project.Toc.Root()));
             click("btnInsert");
             rename("A");
         }},
        {"Insert",
         [&] {
             click("btnInsert");
             rename("B");
         }},
        {"Edit Entry",
         [&] {
             focus("A");
             QTest::keyClick(toc, Qt::Key_F2);
             rename("A1");
         }},
        {"Child",
         [&] {
             focus("A1");
             click("btnChild");
             rename("Inner");
         }},
        {"Down",
         [&] {
             focus("A1");
             click("btnDown");
         }},
        {"Up",
         [&] {
             focus("A1");
             click("btnUp");
         }},
        {"Bottom",
         [&] {
             focus("A1");
             click("btnBottom");
         }},
        {"Top",
         [&] {
             focus("A1");
             click("btnTop");
         }},
        {"Add Files",
         [&] {
             std::unique_ptr<QMimeData> data(f.DragFiles({"index.html", "pic.jpg"}));
             QVERIFY(f.Drop(data.get(), toc->visualRect(f.TocIndex(f.TocEntry("B"))).center()));
         }},
        {"Move Entry",
         [&] {
             std::unique_ptr<QMimeData> data(
                 static_cast<TocTreeModel*>(toc->model())->mimeData({f.TocIndex(f.TocEntry("B"))}));
             QVERIFY(f.Drop(data.get(), toc->visualRect(f.TocIndex(f.TocEntry("Inner"))).center()));
         }},
        {"Delete",
         [&] {
             focus("Inner");
             click("btnDelete");
         }}, // a group, in one step
        {"Clear", [&] { click("btnClear"); }},
        {"Auto TOC", [&] { QVERIFY(f.AutoToc("actAutoEveryFile")); }},
        {"Show TOC at Startup", [&] { QTest::mouseClick(f.Get<QCheckBox>("chkShowToc"), Qt::LeftButton); }},
        {"Refresh",
         [&] {
             f.dir.Write("later.htm", "<title>Later</title>");
             QVERIFY(f.Click("btnRefresh"));
         }},
        {"Refresh, Starting Over", [&] { QVERIFY(f.AutoToc("actRefreshStartOver")); }},
    };
    for (const auto& c : cases) {
        const Bytes before = state();
        c.edit();
        const Bytes after = state();
        QVERIFY2(before != after, c.label);
        const bool typed = c.label == std::string("Insert") || c.label == std::string("Child");
        QCOMPARE(f.page.History().UndoLabel(), std::string(typed ? "Edit Entry" : c.label));
        f.page.Undo();
        // A new entry's title typed at once is a step of its own: the entry
        // goes with a second undo.
        if (c.label == std::string("Insert") || c.label == std::string("Child"))
            f.page.Undo();
        QVERIFY2(state() == before, c.label);
        f.page.Redo();
        if (c.label == std::string("Insert") || c.label == std::string("Child"))
            f.page.Redo();
        QVERIFY2(state() == after, c.label);
    }
    // Back through all of them.
    while (f.page.History().CanUndo())
        f.page.Undo();
    QCOMPARE(f.project.Toc.Nodes().Count(), size_t(1));
    QCOMPARE(f.Tick("a.htm", SourceTreeModel::Include), Qt::Checked);

    // An undo of ticks keeps the file tree's row in focus and its scroll.
    f.Files()->setCurrentIndex(f.FileRow("b.htm"));
    f.ClickTick("b.htm", SourceTreeModel::Include);
    f.Files()->setCurrentIndex(f.FileRow("b.htm"));
    f.page.Undo();
    QCOMPARE(f.Files()->currentIndex(), f.FileRow("b.htm"));
}

void SourcePageEditsTest::anotherProjectClearsTheFilterAndTheStack()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    auto* filter = f.Get<QLineEdit>("edtFilter");
    QTest::keyClicks(filter, "sub");
    f.ClickTick("a.htm", SourceTreeModel::Include);
    QVERIFY(f.page.History().CanUndo());
    // A refresh is an edit like any other: the filter and the stack stay.
    f.dir.Write("sub/later.htm", "<title>Later</title>");
    QVERIFY(f.Click("btnRefresh"));
    QCOMPARE(filter->text(), "sub");
    QCOMPARE(f.page.History().UndoLabel(), "Refresh");
    // New (or Open, or another folder): both go.
    QSignalSpy changed(&f.page, &TfrmSource::historyChanged);
    f.project.Reset();
    QVERIFY(filter->text().isEmpty());
    QVERIFY(!f.page.History().CanUndo());
    QVERIFY(changed.count() >= 1);
}

QTEST_MAIN(SourcePageEditsTest)
#include "SourcePageEditsTest.moc"
