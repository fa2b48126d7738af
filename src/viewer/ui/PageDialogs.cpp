/*
 * Puts a page's question to the reader and returns once it is answered. Answer() lets rule_ decide
 * whether to show a box at all, builds one to fit the kind of question, runs it through run_ and
 * writes a prompt's text back into the request. rule_ lives on between calls, so a refusal ticked
 * in one box bears on later ones.
 */
#include "ui/PageDialogs.h"

#include "reading/ReaderTexts.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace folivo::reader {

PageDialogs::PageDialogs(const ReaderTexts& texts, QWidget* window)
    : QObject(window), texts_(texts), window_(window), run_([](QDialog& dialog) { return dialog.exec(); })
{
}

bool PageDialogs::Answer(PageDialog& asked)
{
    const PageDialogRule::Show show = rule_.Asked();
    // A dialog not shown counts as declined, and a prompt's value stays as it came in.
    if (show == PageDialogRule::Show::Not)
        return false;
    auto tr = [this](const char* english) { return QString::fromStdString(texts_.Text(english)); };

    // The dialog lives on the stack and owns its widgets, so the box and the tick can still be
    // read after it has closed.
    QDialog dialog(window_);
    dialog.setWindowTitle(tr("This page says"));
    auto* column = new QVBoxLayout(&dialog);
    auto* text = new QLabel(asked.text, &dialog);
    text->setObjectName("pageDialogText");
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);
    QLineEdit* value = nullptr;
    if (asked.kind == PageDialog::Kind::Prompt) {
        value = new QLineEdit(asked.value, &dialog);
        value->setObjectName("pageDialogValue");
        column->addWidget(value);
    }
    QCheckBox* refuse = nullptr;
    if (show == PageDialogRule::Show::OfferingRefusal) {
        refuse = new QCheckBox(tr("Let this page open no more dialogs"), &dialog);
        refuse->setObjectName("pageDialogRefuse");
        column->addWidget(refuse);
    }
    auto* buttons = new QDialogButtonBox(
        asked.kind == PageDialog::Kind::Alert ? QDialogButtonBox::Ok : QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
        &dialog);
    buttons->setObjectName("pageDialogButtons");
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);

    emit dialogOpen(true);
    const bool accepted = run_(dialog) == QDialog::Accepted;
    emit dialogOpen(false);
    // The tick counts whichever button closed the dialog, Cancel included.
    if (refuse && refuse->isChecked())
        rule_.Refused();
    // Written back after Cancel as well, so the value is an answer only if the result is true.
    if (value)
        asked.value = value->text();
    return accepted;
}

} // namespace folivo::reader
