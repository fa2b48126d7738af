/*
 * Shows a text in a fixed-width, unwrapped, read-only view with a Close button, and turns off
 * selection and the context menu when copying is not allowed.
 */
#include "ui/SourceDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace folivo::reader {

SourceDialog::SourceDialog(const QString& title, const QString& source, bool allowCopy, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("sourceDialog");
    setWindowTitle(title);
    auto* text = new QPlainTextEdit(source, this);
    text->setObjectName("sourceText");
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Read-only text can still be selected and copied, so both the interaction and the menu
    // offering Copy are switched off.
    if (!allowCopy) {
        text->setTextInteractionFlags(Qt::NoTextInteraction);
        text->setContextMenuPolicy(Qt::NoContextMenu);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so the button box reports it as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    resize(760, 560);
}

} // namespace folivo::reader
