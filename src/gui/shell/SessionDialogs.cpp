#include "shell/SessionDialogs.h"

#include "common/Dialogs.h"
#include "localization/MultiLang.h"

#include <QFileInfo>

namespace folivo::gui {

namespace {
const QString kProjectFilter = QStringLiteral("*.ebp (*.ebp)");
}

SessionDialogs::SessionDialogs(QWidget* window, const TMultiLang& lang, const ProjectSession* session)
    : window_(window), lang_(lang), session_(session)
{
}

SessionPrompts::Answer SessionDialogs::AskSaveChanges()
{
    const auto button =
        AppDialogs().Question(window_, QString::fromStdString(lang_.Translate("note")),
                              QString::fromStdString(lang_.Translate("Save_Project")),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Warning);
    switch (button) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

std::string SessionDialogs::AskSaveFileName()
{
    return AppDialogs()
        .SaveFileName(window_, QString::fromStdString(lang_.Translate("Save Project As")), StartFolder(),
                      kProjectFilter, QStringLiteral("ebp"))
        .toStdString();
}

std::string SessionDialogs::AskOpenFileName()
{
    return AppDialogs()
        .OpenFileName(window_, QString::fromStdString(lang_.Translate("Open Project")), StartFolder(), kProjectFilter)
        .toStdString();
}

QString SessionDialogs::StartFolder() const
{
    // Without a session or a saved file there is no folder to suggest. Otherwise
    // "/books/novel.ebp" gives "/books".
    if (!session_ || session_->FileName().empty())
        return {};
    return QFileInfo(QString::fromStdString(session_->FileName())).absolutePath();
}

} // namespace folivo::gui
