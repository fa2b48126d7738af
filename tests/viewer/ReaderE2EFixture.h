#pragma once

// What the end-to-end tests of the reader share: the two books run_e2e.sh
// compiles, windows over them and ways to read what the pages show.
// Expectations come from the pages on disk, not from the reader's own code.
//
// Environment: FOLIVO_E2E_BOOK (the book compiled from samples/),
// FOLIVO_E2E_SOURCE (the sample folder it was compiled from),
// FOLIVO_E2E_FILES_BOOK and FOLIVO_E2E_FILES_SOURCE (the book of e2e-files/
// and its folder), FOLIVO_E2E_SHOTS (where screenshots go).

#include "reading/ReaderBook.h"
#include "ui/ReaderPage.h"
#include "ui/ReaderWindow.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <string>
#include <vector>

namespace folivo::reader::test {

constexpr int kLoadTimeout = 30000;

// Whether a picture of the page view shows anything light: a PDF's white
// page on the viewer's dark ground, for one.
bool HasLightPixels(const QImage& picture);
// The sample page a book path names, as the file on disk holds it.
QString SourceFile(const std::string& bookPath);
QString TitleOnDisk(const std::string& bookPath);
QString VisibleTextOnDisk(const std::string& bookPath);
QVariant RunScript(QWebEnginePage* page, const QString& script);
// How far below the top of the view the element of that id stands (above it: less than 0).
double PlaceTop(QWebEnginePage* page, const QString& id);
std::unique_ptr<ReaderBook> OpenBook(const QString& path);
QStringList ListTexts(const QAbstractItemView* view);
// The actions of the menus and of all their submenus.
std::vector<QAction*> AllMenuActions(const QList<QAction*>& actions);

// A test class's windows: the sample book's and the files book's, with
// settings of their own and the links handed to the desktop caught.
class ReaderE2EFixture : public QObject {
    Q_OBJECT

protected:
    QString bookPath_;
    QTemporaryDir settingsDir_;
    std::unique_ptr<ReaderWindow> window_;
    std::unique_ptr<ReaderWindow> files_;
    QList<QUrl> externalLinks_;

    // Shows the sample book's window at its start page.
    void OpenSampleWindow();
    void CloseWindows();
    std::unique_ptr<ReaderWindow> MakeWindow(const QString& path);

    // Opens the page and waits until the view has loaded it.
    bool WaitForLoad(QSignalSpy& spy) { return spy.wait(kLoadTimeout) || !spy.isEmpty(); }

    std::string ShownPath() const { return window_->CurrentPath(); }

    // Everything a reader could do to copy a page's text: select all, the copy
    // keys, the page's own copy command.
    void TryToCopy(ReaderWindow& window);

    // The book of e2e-files/: files of every kind, a long page, a long table of contents.
    ReaderWindow& FilesWindow();
    bool Open(ReaderWindow& window, const std::string& path);
    QByteArray FilesSourceBytes(const QString& name);
};

// Each file of tests runs its own class, on windows of its own.
int RunPagesTests(int argc, char* argv[]);
int RunSearchTests(int argc, char* argv[]);
int RunFilesTests(int argc, char* argv[]);
int RunContentsTests(int argc, char* argv[]);
int RunStateTests(int argc, char* argv[]);

} // namespace folivo::reader::test
