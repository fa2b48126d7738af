// End-to-end test of the reader: the sample book's pages, links and About box.
// See ReaderE2EFixture.h for the books it reads.

#include "ReaderE2EFixture.h"

#include "E2EScreenshot.h"
#include "io/Paths.h"
#include "project/AppInfo.h"
#include "reading/ReaderBook.h"
#include "ui/ReaderWindow.h"
#include "ui/TocPanel.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <filesystem>

using namespace folivo;
using namespace folivo::reader;
using namespace folivo::reader::test;

namespace {

// Qt Test runs the private slots in the order they stand, and they share window_, so a test starts
// on the page the one before it left. The contents test needs an entry other than the page shown,
// and the missing-page test goes back to the start page, which the next tests take as their
// ground. Moving a slot changes what its followers start from.
class ReaderE2EPagesTest : public ReaderE2EFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(settingsDir_.isValid());
        OpenSampleWindow();
    }

    // Counts on the start page still being shown, so it has to run before a test that opens
    // another page.
    void showsTheBooksTitleAndStartPage()
    {
        const ReaderBook& book = window_->Book();
        const std::string start = book.StartPath();
        QVERIFY(!start.empty());
        // A book either takes the start page's own title or sets a fixed one, and the window must
        // follow the same choice. The emptiness check below keeps two empty strings from passing
        // as a match.
        const QString title = book.Settings().Viewer.DefaultTitle()
                                ? TitleOnDisk(start)
                                : QString::fromStdString(book.Settings().Viewer.Title());
        QVERIFY(!title.isEmpty());
        QCOMPARE(window_->windowTitle(), title);
        QCOMPARE(ShownPath(), start);
        QCOMPARE(window_->View()->title(), TitleOnDisk(start));
    }

    void stylesAndPicturesComeFromTheBook()
    {
        // A page of the sample with a picture, opened by its path in capitals.
        std::string withPicture;
        // There is no break, so the last matching entry wins. The prefix test takes both .htm and
        // .html pages.
        for (const TResIdxEntry& entry : window_->Book().Entries())
            if (ExtractFileExt(entry.EntryName).starts_with(".htm") && SourceFile(entry.EntryName).contains(u"<img"))
                withPicture = entry.EntryName;
        QVERIFY2(!withPicture.empty(), "no sample page shows a picture");
        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        // A path such as "a.html" is asked for as "A.HTML"; the title from disk then shows that
        // the lookup ignores case.
        window_->OpenPage(UpperAscii(withPicture));
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(window_->View()->title(), TitleOnDisk(withPicture));
        // Adds up the rules of the page's style sheets. A sheet that never came adds none, so the
        // sum stays at 0 and the poll runs out after five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            RunScript(window_->Page(),
                      QStringLiteral("Array.from(document.styleSheets).reduce((n, s) => n + s.cssRules.length, 0)"))
                    .toInt() > 0,
            5000);
        // The script gives the number of pictures once each has loaded, and false, read as 0,
        // before that. every() is true for an empty list, so the length is what keeps a page
        // without pictures from passing.
        QTRY_VERIFY_WITH_TIMEOUT(
            RunScript(window_->Page(), QStringLiteral("Array.from(document.images).every(i => i.complete && "
                                                      "i.naturalWidth > 0) && document.images.length"))
                    .toInt() > 0,
            5000);
    }

    void tocClickOpensItsPage()
    {
        TocPanel* toc = window_->Toc();
        QVERIFY2(toc, "the sample book has no table of contents");
        // Setting the check, rather than triggering, leaves the panel open even if it was open
        // already. The click below needs it on screen.
        window_->findChild<QAction*>(QStringLiteral("actionToc"))->setChecked(true);
        QVERIFY(window_->SidePanel()->isVisible());
        // The first entry with a page other than the one shown.
        QTreeWidgetItem* target = nullptr;
        std::string targetPath;
        for (QTreeWidgetItemIterator it(toc); *it && !target; ++it) {
            const std::string path = LowerAscii((*it)->data(0, Qt::UserRole + 1).toString().toStdString());
            if (!path.empty() && path != ShownPath() && ExtractFileExt(path).starts_with(".htm")) {
                target = *it;
                targetPath = path;
            }
        }
        QVERIFY(target);
        // visualItemRect() is relative to the viewport, so an entry scrolled out of view would be
        // clicked at a point outside it.
        toc->scrollToItem(target);
        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        QTest::mouseClick(toc->viewport(), Qt::LeftButton, {}, toc->visualItemRect(target).center());
        QVERIFY(WaitForLoad(loaded));
        QCOMPARE(ShownPath(), targetPath);
        QCOMPARE(window_->View()->title(), TitleOnDisk(targetPath));
        Screenshot(QStringLiteral("reader-toc.png"));
    }

    void missingPagesSayTheyAreNotInTheBook()
    {
        QSignalSpy loaded(window_.get(), &ReaderWindow::pageLoaded);
        window_->OpenPage("chapters\\no-such-page.html");
        QVERIFY(WaitForLoad(loaded));
        // A path the book lacks still ends in pageLoaded, with a page that explains itself; the
        // title tells the two apart.
        QCOMPARE(window_->View()->title(), QStringLiteral("Page not in this book"));
        // The reader goes on: back to the start page.
        QSignalSpy again(window_.get(), &ReaderWindow::pageLoaded);
        window_->OpenStartPage();
        QVERIFY(WaitForLoad(again));
        QCOMPARE(ShownPath(), window_->Book().StartPath());
    }

    void filesOfTheDiskAreRefused()
    {
        const QUrl shown = window_->View()->url();
        const QString disk =
            QStringLiteral("file://") + qEnvironmentVariable("FOLIVO_E2E_SOURCE") + QStringLiteral("/index.html");
        window_->Page()->load(QUrl(disk));
        // A refused load need not send a signal, so the test gives it a fixed time and then looks
        // whether the address moved.
        QTest::qWait(1500);
        QCOMPARE(window_->View()->url(), shown);
        // Nor may a page of the book pull a picture from the disk, even one the book holds too.
        QString picture;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(qEnvironmentVariable("FOLIVO_E2E_SOURCE").toStdString()))
            if (entry.path().extension() == ".png")
                picture = QString::fromStdString(entry.path().string());
        QVERIFY2(!picture.isEmpty(), "the sample has no .png picture");
        // The braces keep the constant local to the block, and the closing 1 gives the script a
        // plain value to return instead of a DOM node.
        RunScript(window_->Page(), QStringLiteral("{ const i = document.createElement('img'); i.id = 'disk';"
                                                  "i.src = 'file://%1'; document.body.appendChild(i); } 1")
                                       .arg(picture));
        QTest::qWait(1500);
        // naturalWidth stays 0 for a picture whose data never arrived.
        QCOMPARE(RunScript(window_->Page(), QStringLiteral("document.getElementById('disk').naturalWidth")).toInt(), 0);
    }

    void webAndMailLinksLeaveTheReader()
    {
        // The checks at the end go by count and index, so links from earlier must not be in the
        // list.
        externalLinks_.clear();
        const QUrl shown = window_->View()->url();
        // A link put at the top of the page and clicked with the mouse, as a reader would.
        for (const char* href : {"https://www.example.org/x", "mailto:someone@example.org"}) {
            const qsizetype before = externalLinks_.size();
            RunScript(
                window_->Page(),
                QStringLiteral(
                    "{ const a = document.createElement('a'); a.href = '%1'; a.textContent = 'outside';"
                    "a.style = "
                    "'position:fixed;left:0;top:0;width:200px;height:60px;display:block;z-index:99;background:#ff0';"
                    "document.body.appendChild(a); } 1")
                    .arg(QLatin1String(href)));
            // Apart in time and place, so that the two clicks do not make a double click.
            QTest::qWait(800);
            // The view takes its input through its focus proxy. With before at 0 and then 1 the
            // clicks fall at x 40 and x 100, both inside the link of 200 by 60 pixels.
            QTest::mouseClick(window_->View()->focusProxy(), Qt::LeftButton, {}, QPoint(40 + 60 * int(before), 30));
            QTRY_COMPARE_WITH_TIMEOUT(externalLinks_.size(), before + 1, 5000);
            // Both links sit in the same corner, so the first has to go before the second is put
            // there.
            RunScript(window_->Page(),
                      QStringLiteral("document.querySelectorAll('a[style]').forEach(a => a.remove()); 1"));
        }
        QCOMPARE(externalLinks_.size(), 2);
        QCOMPARE(externalLinks_[0], QUrl(QStringLiteral("https://www.example.org/x")));
        QCOMPARE(externalLinks_[1], QUrl(QStringLiteral("mailto:someone@example.org")));
        QCOMPARE(window_->View()->url(), shown);
    }

    void aboutBoxShowsTheBooksInformation()
    {
        const AboutInfo& about = window_->Book().Settings().About;
        QString shown;
        // The text is checked as soon as trigger() returns, so the box must be read and closed
        // while trigger() is still running. The timer is therefore set beforehand; it fires in the
        // dialog's event loop, gathers the labels and accepts the box.
        QTimer::singleShot(500, this, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == QLatin1String("aboutDialog") && widget->isVisible()) {
                    for (const QLabel* label : widget->findChildren<QLabel*>())
                        shown += label->text() + u'\n';
                    Screenshot(QStringLiteral("reader-about.png"));
                    static_cast<QDialog*>(widget)->accept();
                }
        });
        window_->findChild<QAction*>(QStringLiteral("actionAbout"))->trigger();
        // The labels are compared in their escaped form: a field "A & B" is looked for as "A &amp;
        // B". An empty field passes, since every text contains the empty one.
        for (const std::string& field : {about.Author(), about.BookId(), about.EMail(), about.CopyRight()})
            QVERIFY2(shown.contains(QString::fromStdString(field).toHtmlEscaped()),
                     qPrintable(QString::fromStdString(field)));
        for (const char* key : {"bkAuthorName", "bkHomePage", "bkeMail", "bkCopyRight", "bkBuildTime", "MSG_BOOK_SN"})
            QVERIFY(shown.contains(QString::fromStdString(window_->Texts().Message(key))));
    }

    void cleanupTestCase() { CloseWindows(); }
};

} // namespace

// qExec() returns the number of failed tests; the driver's main() counts the whole class as one
// failure if that is not 0.
int folivo::reader::test::RunPagesTests(int argc, char* argv[])
{
    ReaderE2EPagesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ReaderE2EPagesTest.moc"
