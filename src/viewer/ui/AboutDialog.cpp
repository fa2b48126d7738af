/*
 * Builds the dialog that shows a book's title, author details and other information. The
 * constructor reads the book's settings and hands the form's texts as HTML to Value, which makes
 * labels with clickable links. Since those labels read their text as markup, plain text from the
 * book has to be escaped before it gets there; WebLink and MailLink escape what they put into
 * their links.
 */
#include "ui/AboutDialog.h"

#include "reading/BookUrl.h"
#include "reading/ReaderBook.h"
#include "reading/ReaderTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace folivo::reader {

namespace {

QString Qs(const std::string& text) { return QString::fromStdString(text); }

QString Label(const ReaderTexts& texts, const char* key) { return Qs(texts.Message(key)) + u':'; }

QLabel* Value(const QString& html, QWidget* parent)
{
    auto* label = new QLabel(html, parent);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setWordWrap(true);
    return label;
}

QString WebLink(const std::string& address)
{
    const QString shown = Qs(address).toHtmlEscaped();
    // An empty target means there is nothing to link to, so the address is shown as plain text.
    const std::string target = WebSiteUrl(address);
    if (target.empty())
        return shown;
    // Both texts go in with one arg call; in two calls a %2 within the address would be filled by
    // the second.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(Qs(target).toHtmlEscaped(), shown);
}

QString MailLink(const QString& address)
{
    if (address.isEmpty())
        return {};
    return QStringLiteral("<a href=\"mailto:%1\">%2</a>").arg(address.toHtmlEscaped(), address.toHtmlEscaped());
}

} // namespace

QString FormatBuildTime(double dateTime) { return QString::fromStdString(DateTimeForDisplay(dateTime)); }

AboutDialog::AboutDialog(const ReaderBook& book, const QString& bookTitle, const ReaderTexts& texts, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("aboutDialog");
    setWindowTitle(Qs(texts.Message("MSG_BOOK_ABOUT")));
    const AboutInfo& about = book.Settings().About;

    auto* icon = new QLabel(this);
    // Without a parent there is no window icon to take, and the label stays empty.
    icon->setPixmap(parent ? parent->windowIcon().pixmap(48, 48) : QPixmap());
    auto* heading = new QLabel(QStringLiteral("<h2>%1</h2>").arg(bookTitle.toHtmlEscaped()), this);
    heading->setWordWrap(true);
    // This layout and the form have no parent yet; adding them to the dialog's layout below hands
    // them over to it.
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(heading, 1);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(Label(texts, "bkAuthorName"), Value(Qs(about.Author()).toHtmlEscaped(), this));
    form->addRow(Label(texts, "bkHomePage"), Value(WebLink(about.HomePage()), this));
    form->addRow(Label(texts, "bkeMail"), Value(MailLink(Qs(about.EMail())), this));
    form->addRow(Label(texts, "bkCopyRight"), Value(Qs(about.CopyRight()).toHtmlEscaped(), this));
    form->addRow(Label(texts, "bkBuildTime"), Value(FormatBuildTime(about.BuildTime()), this));
    form->addRow(Label(texts, "MSG_BOOK_SN"), Value(Qs(about.BookId()).toHtmlEscaped(), this));

    const QString misc = Qs(about.Misc());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    // The author's other information, when there is any.
    if (!misc.trimmed().isEmpty()) {
        // The box shows plain text, so misc goes in unescaped; its stretch of 1 gives it the spare
        // height.
        auto* information = new QPlainTextEdit(misc, this);
        information->setObjectName("aboutInformation");
        information->setReadOnly(true);
        information->setMinimumHeight(90);
        layout->addWidget(new QLabel(Qs(texts.Message("bkCaption")) + u':', this));
        layout->addWidget(information, 1);
    } else {
        layout->addStretch(1);
    }
    layout->addWidget(buttons);
    // Follows the same test as the box above, which needs the extra height for itself and its
    // label.
    resize(480, misc.trimmed().isEmpty() ? 300 : 420);
}

} // namespace folivo::reader
