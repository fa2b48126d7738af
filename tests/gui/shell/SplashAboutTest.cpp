// The splash window and the About box.
#include "shell/AboutBox.h"
#include "shell/LinkLabel.h"
#include "shell/Skin.h"
#include "shell/Splash.h"

#include "localization/MultiLang.h"
#include "localization/MessageTable.h"
#include "project/AppInfo.h"
#include "Screenshots.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace folivo::gui;

namespace {
// The macro has to be a plain string literal, because it is joined to the path at compile time.
const QString kProgramSplash = QStringLiteral(FOLIVO_SOURCE_DIR "/data/program/splash.bmp");
// The length is passed along because a string_view need not end in a zero byte.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
} // namespace

// Builds the real splash window and About box and checks them through their child widgets, a
// grabbed picture and the dialogs they raise. Tests that expect a message or an opened link first
// install a ScriptedDialogs, which records these instead of showing them. The splash tests go from
// picture path to ShowNow to recorded messages; the About tests go from language and custom values
// to label texts and clicks.
class SplashAboutTest : public QObject {
    Q_OBJECT

    folivo::test::TempDir dir_;

private slots:
    // Qt Test calls this once before the first test, so the windows are created after the
    // resources are set up.
    void initTestCase() { InitShellResources(); }

    void splashShowsThePictureAndTheCopyrightAtTheBottomRight()
    {
        // Declared before the splash and so destroyed after it: the recorder stays installed for
        // the whole life of the window.
        test::ScriptedDialogs dialogs;
        TFrmSplash splash(kProgramSplash);
        splash.ShowNow(folivo::TMultiLang("", {}));
        QVERIFY(splash.LoadError().isEmpty());
        QVERIFY(dialogs.Messages.isEmpty());
        QCOMPARE(splash.size(), QSize(349, 235));
        QLabel* copyright = splash.CopyrightLabel();
        QCOMPARE(copyright->text(), Q(folivo::AppInfo.CopyrightLine));
        QVERIFY(copyright->font().bold());
        QCOMPARE(copyright->y(), 216);
        // The label is anchored by its right edge: x plus width must be 339, which leaves 10
        // pixels to the edge of the 349 wide window, however wide the text turns out.
        QCOMPARE(copyright->x() + copyright->width(), 349 - 10);
        const QImage shot = splash.grab().toImage();
        // The picture is drawn unscaled from the top-left corner.
        const QImage picture(kProgramSplash);
        QCOMPARE(shot.pixelColor(5, 5), picture.pixelColor(5, 5));
        QCOMPARE(shot.pixelColor(100, 100), picture.pixelColor(100, 100));
        test::SaveScreenshot(&splash, "splash");
    }

    void missingOrBrokenPictureIsReportedAndTheSplashStillShows_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("words");
        QTest::newRow("missing") << QString::fromStdString(dir_ / "gone/splash.bmp") << "does not exist";
        // The file exists and begins with the BMP signature, so this row gets past the existence
        // check and fails at reading.
        QTest::newRow("broken") << QString::fromStdString(dir_.Write("splash.bmp", "BM not really a bitmap"))
                                << "Cannot read the splash picture";
    }
    void missingOrBrokenPictureIsReportedAndTheSplashStillShows()
    {
        QFETCH(QString, path);
        QFETCH(QString, words);
        test::ScriptedDialogs dialogs;
        TFrmSplash splash(path);
        splash.ShowNow(folivo::TMultiLang("", {}));
        QVERIFY(splash.isVisible());
        // QCOMPARE leaves the function when it fails, so Messages[0] is read below only if it
        // exists.
        QCOMPARE(dialogs.Messages.size(), 1);
        QCOMPARE(dialogs.Messages[0].Icon, QMessageBox::Critical);
        QVERIFY2(dialogs.Messages[0].Text.contains(path), qPrintable(dialogs.Messages[0].Text));
        QVERIFY2(dialogs.Messages[0].Text.contains(words), qPrintable(dialogs.Messages[0].Text));

        // In the author's language.
        TFrmSplash german(path);
        // The recorder still holds the first window's message, so this one is number 2, at index
        // 1.
        german.ShowNow(folivo::TMultiLang(FOLIVO_SOURCE_DIR "/data/program/languages/language.ini", {}, "German.ini"));
        QCOMPARE(dialogs.Messages.size(), 2);
        QVERIFY2(dialogs.Messages[1].Text.startsWith("Das Startbild") && dialogs.Messages[1].Text.contains(path),
                 qPrintable(dialogs.Messages[1].Text));
    }

    void aboutBoxShowsTheProgramAndOpensItsLinks()
    {
        test::ScriptedDialogs dialogs;
        const folivo::TMultiLang lang(FOLIVO_SOURCE_DIR "/data/program/languages/language.ini",
                                      folivo::DefaultMessageTable());
        // The braces hold the website link and the custom text; the last argument turns authoring
        // mode on or off.
        TAboutBox box(lang, {"https://books.example/home", "Licensed to the City Library"}, false);
        QCOMPARE(box.windowTitle(), QString("About Folivo"));
        // Children are found by object name, so renaming one in the box breaks these lookups.
        QCOMPARE(box.findChild<QLabel*>("ProductName")->text(), QString("Folivo 2.1"));
        QCOMPARE(box.findChild<QLabel*>("Copyright")->text(), Q(folivo::AppInfo.CopyrightLine));
        QCOMPARE(box.findChild<QLabel*>("lblWebsite")->text(), QString("Website"));
        QCOMPARE(box.findChild<QLabel*>("lblSupport")->text(), QString("Support"));
        QCOMPARE(box.findChild<QLabel*>("lblCustomInfo")->text(), QString("Licensed to the City Library"));
        LinkLabel* website = box.WebsiteLink();
        LinkLabel* support = box.SupportLink();
        // The label keeps this text although the link was replaced; the click further down must
        // open the replacement.
        QCOMPARE(website->text(), QString("www.tarnel.example"));
        QCOMPARE(support->text(), QString("support@tarnel.example"));
        QVERIFY(website->font().underline());
        QCOMPARE(website->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(website->palette().color(QPalette::WindowText), QColor(0, 0, 255));

        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        test::SaveScreenshot(&box, "about");
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        // sendEvent delivers the event before it returns, so the colour can be checked at once and
        // the real mouse pointer plays no part.
        QApplication::sendEvent(website, &enter);
        QCOMPARE(website->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(website, &leave);
        QCOMPARE(website->palette().color(QPalette::WindowText), QColor(0, 0, 255));

        QTest::mouseClick(website, Qt::LeftButton);
        QTest::mouseClick(support, Qt::LeftButton);
        // The list is compared whole, so each click must open exactly one address, in click order,
        // and the mail address must gain its mailto: scheme.
        QCOMPARE(dialogs.OpenedUrls,
                 (QList<QUrl> {QUrl("https://books.example/home"), QUrl("mailto:support@tarnel.example")}));
        QTest::mouseClick(box.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
        QCOMPARE(box.result(), int(QDialog::Accepted));
    }

    void aboutBoxKeepsItsDesignTextsInAuthoringMode()
    {
        const folivo::TMultiLang lang(FOLIVO_SOURCE_DIR "/data/program/languages/language.ini",
                                      folivo::DefaultMessageTable());
        // With the same language data as the test above, authoring mode alone must keep "Product
        // Name" from becoming "Folivo 2.1".
        TAboutBox box(lang, {"https://www.tarnel.example/folivo/", ""}, true);
        QCOMPARE(box.findChild<QLabel*>("ProductName")->text(), QString("Product Name"));
        QCOMPARE(box.findChild<QLabel*>("lblCustomInfo")->text(), QString());
    }
};

// Widgets need the QApplication this macro creates. The moc file is included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SplashAboutTest)
#include "SplashAboutTest.moc"
