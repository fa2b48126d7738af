// The shipped language files and the desktop program: the English file holds
// every text the windows show (authoring mode adds nothing to it), and in
// each shipped language every page shows its texts whole.

#include "MainWindowFixture.h"

#include "checkpanel/CheckPanel.h"
#include "shell/AboutBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

using namespace folivo::gui;
using namespace folivo::gui::test;

namespace {

void SetCurrent(MainWindowFixture& f, const QString& file)
{
    QFile list(f.ProgramDir() + "languages/language.ini");
    QByteArray text = ReadAll(list.fileName());
    text.replace("Current=English.ini", "Current=" + file.toUtf8());
    QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write(text);
}

// A text is cut off when its widget is narrower than the text needs. Labels
// that wrap, and widgets hidden or in a collapsed pane, have no such limit.
QStringList CutTexts(QWidget* root)
{
    QStringList cut;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty() || w->visibleRegion().isEmpty())
            continue;
        QString text;
        int needed = 0;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && label->pixmap().isNull()) {
            text = label->text();
            needed = label->fontMetrics().horizontalAdvance(text.remove('&')) + 2 * label->margin();
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QToolButton*>(w)) {
            text = static_cast<QAbstractButton*>(w)->text();
            needed = w->sizeHint().width();
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            text = group->title();
            needed = group->fontMetrics().horizontalAdvance(text) + 16;
        }
        if (!text.isEmpty() && w->width() < needed)
            cut << QStringLiteral("%1 \"%2\" (%3 < %4)").arg(w->objectName(), text).arg(w->width()).arg(needed);
    }
    return cut;
}

} // namespace

class LanguageFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Authoring mode on a copy of the English file writes every text of every
    // window into it; a complete file comes out as it went in. (When this
    // fails, the file written is left in the screenshot folder to compare.)
    void englishFileHoldsEveryTextOfTheWindows()
    {
        MainWindowFixture f;
        TFrmMain::Options options = f.Options();
        options.authoringMode = true;
        auto window = f.Start(options);
        QToolBar* bar = window->ToolBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 10, bar->height() / 2));
        QCOMPARE(f.dialogs.Messages.size(), 1);
        const QByteArray written = ReadAll(f.ProgramDir() + "languages/English.ini");
        const QByteArray shipped = ReadAll(FOLIVO_SOURCE_DIR "/data/program/languages/English.ini");
        if (written != shipped && !qEnvironmentVariable("FOLIVO_SCREENSHOT_DIR").isEmpty()) {
            QDir().mkpath(qEnvironmentVariable("FOLIVO_SCREENSHOT_DIR"));
            QFile out(qEnvironmentVariable("FOLIVO_SCREENSHOT_DIR") + "/English.ini.written");
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(written);
        }
        QVERIFY2(written == shipped, "the English language file lacks texts of the windows");
    }

    void eachLanguageShowsEveryPageWhole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("sample");
        QTest::newRow("English") << "English.ini"
                                 << "Basic Settings";
        QTest::newRow("German") << "German.ini"
                                << "Allgemein";
        QTest::newRow("Chinese") << "SimplifiedChinese.ini"
                                 << "基本设置";
    }

    void eachLanguageShowsEveryPageWhole()
    {
        QFETCH(QString, file);
        QFETCH(QString, sample);
        MainWindowFixture f;
        SetCurrent(f, file);
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        // The contents half, with its buttons, shows once the table is on.
        auto* enableToc = window->findChild<QCheckBox*>("chkEnableToc");
        QVERIFY(enableToc);
        if (!enableToc->isChecked())
            QTest::mouseClick(enableToc, Qt::LeftButton, {}, QPoint(8, enableToc->height() / 2));
        QVERIFY(enableToc->isChecked());
        QVERIFY2(window->findChild<QLabel*>("lblBasic")->text() == sample,
                 qPrintable(window->findChild<QLabel*>("lblBasic")->text()));
        const struct {
            const char* nav;
            const char* name;
        } pages[] = {{"lblBasic", "basic"}, {"lblAbout", "about"}, {"lblViewer", "viewer"}, {"lblMenu", "menu"}};
        for (const auto& page : pages) {
            window->NavClick(window->NavBar()->findChild<QLabel*>(page.nav));
            QTest::qWait(50);
            SaveScreenshot(window.get(), QStringLiteral("language-%1-%2").arg(QFileInfo(file).baseName(), page.name));
            const QStringList cut = CutTexts(window.get());
            QVERIFY2(cut.isEmpty(), qPrintable(page.name + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
        }

        // The About box and the check panel that asks before a compile.
        TAboutBox about(window->Lang(), {QStringLiteral("https://books.example/"), QString()}, false, window.get());
        TfrmCheck check(window->Lang(), TfrmCheck::Mode::BeforeCompile, window.get());
        for (QWidget* dialog : std::initializer_list<QWidget*> {&about, &check}) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            SaveScreenshot(dialog,
                           QStringLiteral("language-%1-%2").arg(QFileInfo(file).baseName(), dialog->objectName()));
            const QStringList cut = CutTexts(dialog);
            QVERIFY2(cut.isEmpty(),
                     qPrintable(dialog->objectName() + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
            dialog->close();
        }
    }
};

QTEST_MAIN(LanguageFilesTest)
#include "LanguageFilesTest.moc"
