/*
 * Carries out the desktop program's message boxes, file choosers and shell calls with Qt, behind
 * one object that can be swapped. Callers reach it through AppDialogs(), which looks at a
 * file-wide pointer on each call and falls back to a single SystemDialogs. Each box or chooser
 * blocks its caller until the user has answered.
 */
#include "common/Dialogs.h"

#include "project/AppInfo.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>

namespace folivo::gui {

namespace {
// Not owned: whoever sets it must put nullptr back before the object goes. It has no lock.
Dialogs* g_override = nullptr;
}

QMessageBox::StandardButton SystemDialogs::Question(QWidget* parent, const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons, QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton SystemDialogs::NamedQuestion(QWidget* parent, const QString& title, const QString& text,
                                                         QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                                         const ButtonLabels& labels)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // Only the caption changes, so the answer is still the standard button. A label for a button
    // that is not in `buttons` finds no button and is skipped.
    for (const auto& [button, label] : labels)
        if (QAbstractButton* shown = box.button(button))
            shown->setText(label);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void SystemDialogs::Message(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

QString SystemDialogs::OpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString SystemDialogs::SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                    const QString& defaultSuffix)
{
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // With "epub", a typed "book" comes back as "book.epub".
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString SystemDialogs::ExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

bool SystemDialogs::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool SystemDialogs::StartProgram(const QString& path)
{
    // The program starts in its own folder and keeps running when this one ends; the result only
    // says whether it started.
    return QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
}

Dialogs& AppDialogs()
{
    // Built on the first call and kept until exit. A reference held across SetAppDialogs would
    // still point to the former object.
    static SystemDialogs system;
    return g_override ? *g_override : system;
}

void SetAppDialogs(Dialogs* dialogs) { g_override = dialogs; }

void ShowError(QWidget* parent, const QString& text)
{
    AppDialogs().Message(parent, QString::fromUtf8(AppInfo.ProductTitle.data(), AppInfo.ProductTitle.size()), text,
                         QMessageBox::Critical);
}

} // namespace folivo::gui
