/*
 * Opens reader windows on the test books, drives their pages by script and key presses, and reads
 * the expected text from the source folders. The free functions need no fixture; the fixture's
 * methods share the two windows, one temporary settings folder and the list of caught links. Page
 * scripts and loads finish asynchronously, so RunScript and Open turn them into calls that wait,
 * for at most kLoadTimeout. Book and source paths come from environment variables that must be set
 * before the tests start.
 */
#include "ReaderE2EFixture.h"

#include "io/Paths.h"
#include "ui/ReaderPage.h"

#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <filesystem>

namespace folivo::reader::test {

// Looks at every fourth pixel of every fourth row, one in sixteen, and stops at the first with a
// grey value above 200. A light spot smaller than that grid can be missed.
bool HasLightPixels(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (qGray(image.pixel(x, y)) > 200)
                return true;
    return false;
}

// Turns backslashes into slashes and returns the first entry whose lower-cased relative path
// matches, so images\a.htm finds Images/A.htm. The text is read as UTF-8; with no match the result
// is empty.
QString SourceFile(const std::string& bookPath)
{
    std::string relative = bookPath;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    // Book paths are lower case; find the file on disk in its own case.
    const std::filesystem::path root = qEnvironmentVariable("FOLIVO_E2E_SOURCE").toStdString();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
        if (LowerAscii(rel) == relative) {
            QFile file(QString::fromStdString(entry.path().string()));
            file.open(QIODevice::ReadOnly);
            return QString::fromUtf8(file.readAll());
        }
    }
    return {};
}

QString TitleOnDisk(const std::string& bookPath)
{
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    return title.match(SourceFile(bookPath)).captured(1).simplified();
}

// Scripts, styles and the title go first with their content, since removing only their tags would
// leave that content as text. Other tags become spaces, so <p>a</p><p>b</p> gives "a b" and not
// "ab". Entities stay as written.
QString VisibleTextOnDisk(const std::string& bookPath)
{
    QString text = SourceFile(bookPath);
    text.remove(
        QRegularExpression(QStringLiteral("<(script|style|title)[^>]*>.*?</\\1>"),
                           QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption));
    text.replace(QRegularExpression(QStringLiteral("<[^>]*>")), QStringLiteral(" "));
    return text.simplified();
}

// Waits in a local event loop until the callback delivers the value. The application world has its
// own script variables but the same DOM as the page. If the timeout comes first, the result is an
// invalid QVariant.
QVariant RunScript(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    QEventLoop loop;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        result = value;
        loop.quit();
    });
    // The loop is the timer's context object, so the timeout lapses when the loop goes out of
    // scope after an early answer.
    QTimer::singleShot(kLoadTimeout, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

double PlaceTop(QWebEnginePage* page, const QString& id)
{
    return RunScript(page, QStringLiteral("document.getElementById('%1').getBoundingClientRect().top").arg(id))
        .toDouble();
}

std::unique_ptr<ReaderBook> OpenBook(const QString& path)
{
    return ReaderBook::Open(path.toStdString(), FOLIVO_READER_CONTENT_KEY);
}

// Reads column 0 of the top-level rows only; the children of a tree's rows are not listed.
QStringList ListTexts(const QAbstractItemView* view)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts.push_back(view->model()->index(row, 0).data().toString());
    return texts;
}

// Goes depth first: an action that opens a submenu is listed itself, followed by the actions
// inside it. The pointers stay owned by their menus.
std::vector<QAction*> AllMenuActions(const QList<QAction*>& actions)
{
    std::vector<QAction*> all;
    for (QAction* action : actions) {
        all.push_back(action);
        if (action->menu()) {
            const std::vector<QAction*> inner = AllMenuActions(action->menu()->actions());
            all.insert(all.end(), inner.begin(), inner.end());
        }
    }
    return all;
}

void ReaderE2EFixture::OpenSampleWindow()
{
    bookPath_ = qEnvironmentVariable("FOLIVO_E2E_BOOK");
    QVERIFY2(QFile::exists(bookPath_), "FOLIVO_E2E_BOOK names no file");
    QVERIFY(settingsDir_.isValid());
    window_ = MakeWindow(bookPath_);
    QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
    window_->ShowAsBookWants();
    window_->OpenStartPage();
    QVERIFY(WaitForLoad(loaded));
}

void ReaderE2EFixture::CloseWindows()
{
    files_.reset();
    window_.reset();
}

std::unique_ptr<ReaderWindow> ReaderE2EFixture::MakeWindow(const QString& path)
{
    // Windows made here share one settings file in the temporary folder, which keeps the tests
    // away from the user's own settings.
    auto settings =
        std::make_unique<QSettings>(settingsDir_.filePath(QStringLiteral("reader.conf")), QSettings::IniFormat);
    auto window = std::make_unique<ReaderWindow>(OpenBook(path), std::move(settings));
    // The handler keeps a pointer to the fixture, so the window must not outlive it.
    window->Page()->SetExternalOpener([this](const QUrl& url) { externalLinks_.push_back(url); });
    return window;
}

void ReaderE2EFixture::TryToCopy(ReaderWindow& window)
{
    // A known text shows afterwards whether anything has replaced it.
    QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.View()->setFocus();
    window.View()->triggerPageAction(QWebEnginePage::SelectAll);
    RunScript(window.Page(), QStringLiteral("window.getSelection().selectAllChildren(document.body); 1"));
    // The selection is made in the page's process, so it gets a moment to settle before the keys
    // are sent.
    QTest::qWait(300);
    // The web view passes its focus to an inner widget that takes the keyboard input; keys sent to
    // the view itself would not reach the page.
    QWidget* input = window.View()->focusProxy();
    QVERIFY(input);
    QTest::keyClick(input, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(input, Qt::Key_Insert, Qt::ControlModifier);
    RunScript(window.Page(), QStringLiteral("document.execCommand('copy')"));
}

// Made on first use and kept until CloseWindows. Each call shows and activates it again, as
// another window may have been in front. The outcome of the first load is not checked here;
// callers open the page they need and check that.
ReaderWindow& ReaderE2EFixture::FilesWindow()
{
    if (!files_) {
        files_ = MakeWindow(qEnvironmentVariable("FOLIVO_E2E_FILES_BOOK"));
        QSignalSpy loaded(files_.get(), &ReaderWindow::pageLoaded);
        files_->ShowAsBookWants();
        files_->OpenStartPage();
        loaded.wait(kLoadTimeout);
    }
    files_->show();
    files_->activateWindow();
    return *files_;
}

// True only if a load is reported in time and the last report says it succeeded.
bool ReaderE2EFixture::Open(ReaderWindow& window, const std::string& path)
{
    QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
    window.OpenPage(path);
    return loaded.wait(kLoadTimeout) && loaded.last().at(2).toBool();
}

QByteArray ReaderE2EFixture::FilesSourceBytes(const QString& name)
{
    QFile file(qEnvironmentVariable("FOLIVO_E2E_FILES_SOURCE") + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace folivo::reader::test
