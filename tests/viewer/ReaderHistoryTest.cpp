// The drop-down history of Back and Forward, under Xvfb: the arrow beside
// each button lists the pages that way, nearest first, and choosing one goes
// there; driven through the toolbar's real buttons and menus.

#include "WindowTestMain.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

using namespace folivo;
using namespace folivo::reader;
using namespace folivo::reader::test;

namespace {

// One window opens a book of four pages, and the visits made in initTestCase build the history
// that the slots then walk. Their order matters: the first history slot ends on alpha.html with
// the other three pages ahead, and the second starts from there. OpenMenu clicks a button's arrow,
// returns the entries listed and may choose one; Shows then waits for the page the choice leads
// to. An empty title here leaves out the title element, which gives the history its page without a
// title.
std::string Page(const std::string& title)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" +
           (title.empty() ? std::string() : "<title>" + title + "</title>") + "</head><body><p>" + title +
           " page.</p></body></html>";
}

} // namespace

class ReaderHistoryTest : public QObject {
    Q_OBJECT

    folivo::test::TempDir dir_;
    std::unique_ptr<ReaderWindow> window_;

    QToolButton* Button(const char* action) const
    {
        auto* bar = window_->findChild<QToolBar*>(QStringLiteral("mainToolBar"));
        QAction* command = window_->findChild<QAction*>(QLatin1String(action));
        return bar && command ? qobject_cast<QToolButton*>(bar->widgetForAction(command)) : nullptr;
    }

    // Clicks the arrow part of the button, as a reader does; the menu runs
    // its own loop, so what it lists is read (and `choose` clicked) from a timer.
    QStringList OpenMenu(const char* action, const QString& choose = {}, const QString& shot = {})
    {
        QToolButton* button = Button(action);
        // Only MenuButtonPopup gives the arrow a click area of its own. The made-up entry keeps a
        // missing menu from passing for an empty history where a slot expects an empty list.
        if (!button || button->popupMode() != QToolButton::MenuButtonPopup || !button->menu())
            return {QStringLiteral("no history menu")};
        QStringList listed;
        QMenu* menu = button->menu();
        const auto read = [&] {
            for (QAction* entry : menu->actions())
                listed.push_back(entry->text());
            if (!shot.isEmpty())
                Screenshot(shot);
            QAction* chosen = nullptr;
            for (QAction* entry : menu->actions())
                if (entry->text() == choose)
                    chosen = entry;
            if (chosen)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
            else
                menu->close();
        };
        // The 300 ms count from the opening of the menu. If it never opens, read does not run and
        // the list stays empty.
        const QMetaObject::Connection shown =
            connect(menu, &QMenu::aboutToShow, this, [&] { QTimer::singleShot(300, menu, read); });
        // Four pixels from the right edge is on the arrow: (36, 15) for a button of 40 by 30.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, button->height() / 2));
        // Left connected, the lambda would run again at the next opening of this menu, when the
        // locals it refers to are gone.
        disconnect(shown);
        return listed;
    }

    bool Shows(const std::string& path)
    {
        return QTest::qWaitFor([&] { return window_->CurrentPath() == path && !window_->Page()->isLoading(); },
                               kLoadTimeout);
    }

private slots:
    void initTestCase()
    {
        window_ = MakeWindow(dir_,
                             {{"alpha.html", Page("Alpha")},
                              {"beta.html", Page("Beta")},
                              {"gamma.html", Page("Gamma")},
                              {"untitled.html", Page("")}},
                             false);
        // Each page loads before the next is asked for, so the history ends at untitled.html with
        // three pages behind it and none ahead.
        for (const char* path : {"alpha.html", "beta.html", "gamma.html", "untitled.html"})
            QVERIFY(OpenAndWait(*window_, path));
    }

    void backListsTheEarlierPagesNearestFirstAndGoesToTheOneChosen()
    {
        QCOMPARE(OpenMenu("actionForward"), QStringList());
        // A page without a title is listed by its name in the book.
        QCOMPARE(OpenMenu("actionBack", QStringLiteral("Alpha"), QStringLiteral("reader-history-back.png")),
                 (QStringList {QStringLiteral("Gamma"), QStringLiteral("Beta"), QStringLiteral("Alpha")}));
        QVERIFY(Shows("alpha.html"));
        QTRY_VERIFY(!window_->findChild<QAction*>(QStringLiteral("actionBack"))->isEnabled());
        QVERIFY(window_->findChild<QAction*>(QStringLiteral("actionForward"))->isEnabled());
    }

    // Choosing Gamma from Alpha skips over Beta, which must then be listed behind, not lost.
    void forwardListsTheLaterPagesAndBothMenusFollowTheChoice()
    {
        QCOMPARE(OpenMenu("actionForward", QStringLiteral("Gamma"), QStringLiteral("reader-history-forward.png")),
                 (QStringList {QStringLiteral("Beta"), QStringLiteral("Gamma"), QStringLiteral("untitled.html")}));
        QVERIFY(Shows("gamma.html"));
        QCOMPARE(OpenMenu("actionBack"), (QStringList {QStringLiteral("Beta"), QStringLiteral("Alpha")}));
        QCOMPARE(OpenMenu("actionForward"), QStringList {QStringLiteral("untitled.html")});
        // A plain click still goes one step.
        QTest::mouseClick(Button("actionBack"), Qt::LeftButton, {}, QPoint(6, 6));
        // The point (6, 6) is clear of the arrow, so no menu opens and Gamma goes back to Beta.
        QVERIFY(Shows("beta.html"));
    }

    void cleanupTestCase() { window_.reset(); }
};

int main(int argc, char* argv[]) { return folivo::reader::test::RunWindowSuite<ReaderHistoryTest>(argc, argv); }

#include "ReaderHistoryTest.moc"
