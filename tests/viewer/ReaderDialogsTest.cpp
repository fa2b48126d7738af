// A page's own alert(), confirm() and prompt(), under Xvfb: they show the
// page's text as plain text in the reader's box and answer the page, and a
// page that asks again and again (in a loop, or by reloading itself) can be
// refused from its second dialog on, until the reader goes elsewhere.

#include "EventWait.h"
#include "WindowFixture.h"
#include "WindowTestMain.h"
#include "reading/ResponseWatch.h"
#include "ui/HangNotice.h"
#include "ui/PageDialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWebEngineView>

using namespace folivo;
using namespace folivo::reader;
using namespace folivo::reader::test;

namespace {

std::string Page(const std::string& title, const std::string& script)
{
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><p>" + title +
           "</p><script>" + script + "</script></body></html>";
}

// What a dialog showed.
struct Shown {
    QString text;
    bool plainText = false;
    bool offersRefusal = false;
    bool asksValue = false;
    bool canCancel = false;
};

} // namespace

class ReaderDialogsTest : public QObject {
    Q_OBJECT

    folivo::test::TempDir dir_;
    std::unique_ptr<ReaderWindow> window_;
    QList<Shown> shown_;
    // How the test answers the next dialogs: refuse the rest where offered,
    // the text for a prompt.
    bool refuse_ = false;
    QString typed_;
    // How long the reader reads a dialog before answering it, and whether
    // the window said meanwhile that the page did not respond.
    int readMs_ = 0;
    bool hangShown_ = false;

    bool Titled(const QString& title)
    {
        return WaitUntil([&] { return window_->View()->title() == title; }, kLoadTimeout);
    }

    int Answer(QDialog& dialog)
    {
        Shown seen;
        const auto* text = dialog.findChild<QLabel*>(QStringLiteral("pageDialogText"));
        seen.text = text ? text->text() : QString();
        seen.plainText = text && text->textFormat() == Qt::PlainText;
        auto* refuse = dialog.findChild<QCheckBox*>(QStringLiteral("pageDialogRefuse"));
        seen.offersRefusal = refuse != nullptr;
        auto* value = dialog.findChild<QLineEdit*>(QStringLiteral("pageDialogValue"));
        seen.asksValue = value != nullptr;
        const auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("pageDialogButtons"));
        seen.canCancel = buttons && buttons->button(QDialogButtonBox::Cancel);
        if (shown_.size() == 1 && refuse) {
            dialog.show();
            if (QTest::qWaitForWindowExposed(&dialog))
                Screenshot(QStringLiteral("page-dialog.png"));
        }
        shown_.push_back(seen);
        if (readMs_ > 0) {
            QTest::qWait(readMs_);
            hangShown_ = window_->findChild<HangNotice*>()->isVisible();
        }
        if (refuse && refuse_)
            refuse->setChecked(true);
        if (value)
            value->setText(typed_);
        return QDialog::Accepted;
    }

private slots:
    void initTestCase()
    {
        window_ = MakeWindow(
            dir_,
            {{"index.html", Page("Start", "")},
             {"ask.html",
              Page("Ask", "document.title = [confirm('Go on?'), prompt('Your name?', 'nobody')].join(' ');")},
             {"nag.html", Page("Nag", "for (let i = 1; i <= 50; ++i) alert('<b>Again</b> ' + i);"
                                      "document.title = confirm('Sure?') + ' ' + prompt('Name?', 'x');")},
             {"reload.html", Page("Reload", "const n = Number(location.search.slice(1) || 1); alert('Load ' + n);"
                                            "if (n < 20) location.replace('reload.html?' + (n + 1));"
                                            "else document.title = 'Done';")}},
            false);
        window_->Dialogs()->SetRunner([this](QDialog& dialog) { return Answer(dialog); });
        QVERIFY(OpenAndWait(*window_, "index.html"));
    }

    void theReadersAnswersReachThePage()
    {
        shown_.clear();
        refuse_ = false;
        typed_ = QStringLiteral("Ann");
        window_->OpenPage("ask.html");
        QVERIFY2(Titled(QStringLiteral("true Ann")), qPrintable(window_->View()->title()));
        QCOMPARE(shown_.size(), 2);
        QCOMPARE(shown_[0].text, QStringLiteral("Go on?"));
        QVERIFY(shown_[0].canCancel && !shown_[0].asksValue && !shown_[0].offersRefusal);
        QCOMPARE(shown_[1].text, QStringLiteral("Your name?"));
        QVERIFY(shown_[1].canCancel && shown_[1].asksValue && shown_[1].offersRefusal);
    }

    void aDialogTheReaderTakesTimeOverIsNoHang()
    {
        shown_.clear();
        refuse_ = false;
        readMs_ = int(ResponseWatch::kUnresponsiveMs) + 1000;
        window_->OpenPage("nag.html");
        QVERIFY(QTest::qWaitFor([&] { return !shown_.isEmpty(); }, kLoadTimeout));
        readMs_ = 0;
        QVERIFY(!hangShown_);
        // The rest of the page's dialogs are answered at once from here.
        refuse_ = true;
        QVERIFY(Titled(QStringLiteral("false null")));
        QVERIFY(!window_->findChild<HangNotice*>()->isVisible());
    }

    void aPageThatAsksWithoutEndCanBeRefused()
    {
        // Away from the page first, so that its title is not taken for the next one's.
        window_->OpenPage("index.html");
        QVERIFY(Titled(QStringLiteral("Start")));
        shown_.clear();
        refuse_ = true;
        window_->OpenPage("nag.html");
        // Refused at the second alert: the other 48, the confirm and the
        // prompt are answered as dismissed, and the page's script goes on.
        QVERIFY2(Titled(QStringLiteral("false null")), qPrintable(window_->View()->title()));
        QCOMPARE(shown_.size(), 2);
        // The page's markup is shown as the text it is.
        QCOMPARE(shown_[0].text, QStringLiteral("<b>Again</b> 1"));
        QVERIFY(shown_[0].plainText && !shown_[0].offersRefusal && !shown_[0].canCancel);
        QVERIFY(shown_[1].offersRefusal);
    }

    void aPageThatReloadsItselfStaysRefusedUntilTheReaderGoesElsewhere()
    {
        // The reader's going to another page lifts the refusal: its first dialog shows.
        shown_.clear();
        refuse_ = true;
        window_->OpenPage("reload.html");
        QVERIFY2(Titled(QStringLiteral("Done")), qPrintable(window_->View()->title()));
        QCOMPARE(shown_.size(), 2);
        QCOMPARE(shown_[0].text, QStringLiteral("Load 1"));
        QCOMPARE(shown_[1].text, QStringLiteral("Load 2"));
    }
};

int main(int argc, char* argv[]) { return RunWindowSuite<ReaderDialogsTest>(argc, argv); }

#include "ReaderDialogsTest.moc"
