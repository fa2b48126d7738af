// An author makes a book of the Python documentation by keyboard alone, in
// the real window: _sources/ left out, index.html the start page, and the
// table of contents read from contents.html, each entry on its place. Every
// key the author presses is counted (a text typed in one go counts once, as
// does a choice in a file dialog, which the dialog seam answers).
#include "MainWindowFixture.h"

#include "checkpanel/CheckPanel.h"
#include "edit/SourceGlob.h"
#include "pages/SourcePage.h"
#include "project/SourceTree.h"
#include "project/TocTree.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

using namespace folivo;
using namespace folivo::gui;
using namespace folivo::gui::test;

namespace {

const char* const kPythonDocs = "/usr/share/doc/python3.11/html";

// The keyboard of the test: each press goes where the real one would, to the
// widget with the focus, and is counted.
class Keyboard {
public:
    explicit Keyboard(QWidget* window) : window_(window) {}

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ++actions_;
        QTest::keyClick(Target(), key, modifiers);
    }
    void Type(const QString& text)
    {
        ++actions_;
        QTest::keyClicks(Target(), text);
    }
    // A choice the dialog seam answers (a folder or file name typed, then Enter).
    void Answer(int actions) { actions_ += actions; }
    int Actions() const { return actions_; }

private:
    QWidget* Target() const
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus : window_;
    }
    QWidget* window_;
    int actions_ = 0;
};

// Runs `act` once `ready` holds, from the event loop: a menu or a modal panel
// runs its own loop, and the keys for it come from inside that loop.
void WhenReady(std::function<bool()> ready, std::function<void()> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, ready = std::move(ready), act = std::move(act)] {
        if (!ready())
            return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start(20);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

class PythonDocsByKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void aBookOfThePythonDocsByKeyboardAlone()
    {
        if (!std::filesystem::exists(std::string(kPythonDocs) + "/contents.html"))
            QSKIP("the Python documentation (python3.11-doc) is not installed");
        MainWindowFixture f;
        // The real reader, which every book is a copy of.
        std::filesystem::copy_file(FOLIVO_PROGRAM_DIR "interface.dll", f.dir / "program/interface.dll");
        auto window = f.Start();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        Keyboard keys(window.get());
        QElapsedTimer clock;
        clock.start();

        // File > New, and the folder typed into the folder dialog.
        f.dialogs.FileNames.push_back(QString::fromLatin1(kPythonDocs));
        keys.Press(Qt::Key_N, Qt::ControlModifier);
        keys.Answer(2);
        QVERIFY(f.WaitForFolder(*window, kPythonDocs));
        const ProjectFile& project = window->Project();
        const std::string folder = project.Records.Source.SourceDir();
        QCOMPARE(project.Files.GetStartPage(folder), std::string("index.html"));

        // The book goes beside the project, not into the documentation's
        // folder: Brow&se (Alt+S), and the name typed into the file dialog.
        f.dialogs.FileNames.push_back(f.Path("Python Docs"));
        keys.Press(Qt::Key_S, Qt::AltModifier);
        QTRY_COMPARE(project.Records.Source.OutputFile(), f.dir / "Python Docs");
        keys.Answer(2);

        // _sources/ out: the filter names it, Enter chooses what it shows,
        // Space takes it all out of the book.
        keys.Press(Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("edtFilter"));
        keys.Type("_sources");
        keys.Press(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("tvlSource"));
        keys.Press(Qt::Key_Space);
        const std::vector<TreeNode*> sources = MatchSourceFiles(project.Files, folder, "_sources");
        QVERIFY(sources.size() > 400);
        for (const TreeNode* file : sources)
            QVERIFY(!file->Value(SourceColumn::Include).IsTrue());
        QCOMPARE(project.Files.GetStartPage(folder), std::string("index.html"));

        // The table on (E&nable Table Of Content, Alt+N); Auto TOC (Alt+A),
        // From a Contents Page (C), contents.html typed into the list, Enter.
        keys.Press(Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(project.Records.Source.EnableToc());
        bool menuSeen = false;
        WhenReady([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                  [&] {
                      menuSeen = true;
                      keys.Press(Qt::Key_C);
                  });
        keys.Press(Qt::Key_A, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(menuSeen, 5000);
        QComboBox* pages = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((pages = window->findChild<QComboBox*>("cboContentsPage")) && pages->isVisible(),
                                 5000);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pages));
        const bool typedContents = pages->currentText() != "contents.html";
        if (typedContents)
            keys.Type("contents.html");
        QCOMPARE(pages->currentText(), QString("contents.html"));
        keys.Press(Qt::Key_Return);
        auto* source = window->Pages().source;
        QTRY_VERIFY_WITH_TIMEOUT(project.Toc.Nodes().Count() > 1000 && !source->Working(), 60000);

        // Every entry lands on its page, and on its place there: the page has
        // the id (or name) the entry names.
        const Tree& entries = project.Toc.Nodes();
        std::map<std::string, std::string> read;
        size_t withPlace = 0;
        for (size_t i = 0; i < entries.Count(); ++i) {
            const TreeNode* entry = entries.NodeAt(i);
            if (entry == project.Toc.Root())
                continue;
            std::string place = entry->Value(TocColumn::ResPath).Text();
            QVERIFY2(!place.empty(), entry->Value(TocColumn::Toc).Text().c_str());
            const size_t hash = place.find('#');
            std::string page = place.substr(0, hash);
            std::replace(page.begin(), page.end(), '\\', '/');
            if (!read.count(page))
                read[page] = ReadFile(folder + page);
            QVERIFY2(!read[page].empty(), place.c_str());
            if (hash == std::string::npos)
                continue;
            ++withPlace;
            const std::string id = place.substr(hash + 1);
            QVERIFY2(read[page].find("id=\"" + id + "\"") != std::string::npos ||
                         read[page].find("name=\"" + id + "\"") != std::string::npos,
                     place.c_str());
        }
        QVERIFY2(withPlace * 10 > entries.Count() * 9, qPrintable(QString::number(withPlace)));

        // Compile (F9). The check finds the documentation's own broken links
        // (whatsnew/changelog.html is not shipped); the author tabs to
        // Compile Anyway and presses Space. The closing question: Close.
        f.dialogs.Answers.push_back(QMessageBox::No);
        bool panelSeen = false;
        int tabs = 0;
        TfrmCheck* panel = nullptr;
        WhenReady(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* shown = qobject_cast<TfrmCheck*>(w);
                        shown && shown->isVisible() && !shown->Report().Findings.empty())
                        panel = shown;
                if (!panel)
                    return false;
                // What a window manager does for a modal panel; the offscreen
                // platform leaves it to the program.
                if (!panel->isActiveWindow())
                    panel->activateWindow();
                QWidget* focus = QApplication::focusWidget();
                return panel->isActiveWindow() && focus && panel->isAncestorOf(focus);
            },
            [&] {
                panelSeen = true;
                for (; tabs < 10 && QApplication::focusWidget()->objectName() != "btnCompileAnyway"; ++tabs)
                    keys.Press(Qt::Key_Tab);
                if (QApplication::focusWidget()->objectName() != "btnCompileAnyway")
                    panel->reject(); // fails below rather than waiting for ever
                else
                    keys.Press(Qt::Key_Space);
            });
        keys.Press(Qt::Key_F9);
        QVERIFY(panelSeen);
        keys.Answer(1);
        QCOMPARE(f.dialogs.Questions.size(), 1);
        const std::string book = project.Records.Source.OutputFile();
        QVERIFY(std::filesystem::file_size(book) > 1000000);

        // Save (Ctrl+S), the name typed into the file dialog. (The offscreen
        // platform leaves no window active when a modal one closes; a window
        // manager gives the main window back.)
        if (!QApplication::activeWindow())
            window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        f.dialogs.FileNames.push_back(f.Path("python.ebp"));
        keys.Press(Qt::Key_S, Qt::ControlModifier);
        keys.Answer(2);
        QVERIFY(std::filesystem::exists(f.dir / "python.ebp"));

        qInfo().noquote() << QString("%1 actions (%2 tabs in the panel, contents.html %3), %4 ms, %5 contents "
                                     "entries (%6 with a place), book of %7 bytes")
                                 .arg(keys.Actions())
                                 .arg(tabs)
                                 .arg(typedContents ? "typed" : "offered first")
                                 .arg(clock.elapsed())
                                 .arg(entries.Count() - 1)
                                 .arg(withPlace)
                                 .arg(qint64(std::filesystem::file_size(book)));
        SaveScreenshot(window.get(), "python-docs-by-keyboard");
        QVERIFY2(keys.Actions() < 30, qPrintable(QString::number(keys.Actions())));
    }
};

QTEST_MAIN(PythonDocsByKeyboardTest)
#include "PythonDocsByKeyboardTest.moc"
