// Access keys in every language: each button, tick box and menu item of the
// main window and its four pages carries one, and no two that Alt reaches at
// the same time share it (the menu bar's titles and the buttons of the page in
// sight; the items of one menu).
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

using namespace folivo::gui;
using namespace folivo::gui::test;

namespace {

// What is wrong with one scope of access keys: a text without a key, or two
// texts with one key.
QStringList KeyFaults(const QString& scope, const QStringList& texts)
{
    QStringList faults;
    QHash<QString, QString> taken;
    for (const QString& text : texts) {
        const QString key = QKeySequence::mnemonic(text).toString();
        if (key.isEmpty())
            faults << QStringLiteral("%1: \"%2\" has no access key").arg(scope, text);
        else if (taken.contains(key))
            faults << QStringLiteral("%1: \"%2\" and \"%3\" share %4").arg(scope, taken[key], text, key);
        else
            taken.insert(key, text);
    }
    return faults;
}

QStringList ItemTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* item : menu->actions())
        if (!item->isSeparator() && item->isVisible())
            texts << item->text();
    return texts;
}

// The buttons of the page in sight, named ones only (Qt's own helpers, as the
// line edit's clear button, carry no text). An arrow that only opens a menu
// has no text of its own either: the menu's items carry the keys.
QStringList ButtonTexts(QWidget* page)
{
    QStringList texts;
    for (const QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        const auto* tool = qobject_cast<const QToolButton*>(button);
        if (tool && tool->text().isEmpty() && tool->menu())
            continue;
        if (!button->objectName().isEmpty() && !button->objectName().startsWith(QLatin1String("qt_")))
            texts << button->text();
    }
    return texts;
}

QAction* LanguageItem(TFrmMain& window, const QString& file)
{
    for (QAction* item : window.MainMenu()->findChild<QMenu*>("languageL1")->actions())
        if (item->data().toString() == file)
            return item;
    return nullptr;
}

} // namespace

class AccessKeysTest : public QObject {
    Q_OBJECT

private slots:
    void everyButtonAndMenuItemHasItsOwnKey_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("English") << "English.ini";
        QTest::newRow("German") << "German.ini";
        QTest::newRow("Chinese") << "SimplifiedChinese.ini";
    }

    void everyButtonAndMenuItemHasItsOwnKey()
    {
        QFETCH(QString, file);
        MainWindowFixture f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        QAction* language = LanguageItem(*window, file);
        QVERIFY(language);
        language->trigger();
        QVERIFY(window->Lang().CurrentLanguagePath().ends_with(file.toStdString()));

        QStringList faults;
        QStringList titles;
        for (QAction* top : window->MainMenu()->actions()) {
            titles << top->text();
            faults << KeyFaults(top->text(), ItemTexts(top->menu()));
            // A submenu (File > Publish As) is a scope of its own.
            for (const QAction* item : top->menu()->actions())
                if (item->menu() && item->menu() != window->MainMenu()->findChild<QMenu*>("RecentProjects1"))
                    faults << KeyFaults(item->text(), ItemTexts(item->menu()));
        }
        QCOMPARE(titles.size(), 6);
        for (const Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}) {
            QTest::keyClick(window.get(), key, Qt::ControlModifier);
            QWidget* page = window->PageControl()->currentWidget();
            const QStringList buttons = ButtonTexts(page);
            QVERIFY(!buttons.isEmpty());
            faults << KeyFaults(page->objectName() + QStringLiteral(" and the menu bar"), titles + buttons);
            // The page's own menus (the file tree's, Auto TOC's) are scopes of their own.
            for (const QMenu* menu : page->findChildren<QMenu*>())
                faults << KeyFaults(menu->objectName(), ItemTexts(menu));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

QTEST_MAIN(AccessKeysTest)
#include "AccessKeysTest.moc"
