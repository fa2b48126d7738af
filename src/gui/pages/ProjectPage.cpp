/*
 * Holds what the editor pages share: the link to the project, the core editor, translation and
 * error reporting. Follow sets these up, registers an observer and shows the project; from then on
 * each report of a changed project runs ProjectReplaced and then ShowProject. Until Follow has
 * run, Project() and Edit() must not be used.
 */
#include "pages/ProjectPage.h"

#include "common/Dialogs.h"
#include "edit/ProjectEdit.h"
#include "io/Text.h"
#include "localization/MultiLang.h"
#include "project/ProjectFile.h"

#include <QLabel>

#include <exception>

namespace folivo::gui {

class ProjectPage::Observer : public ProjectObserver {
public:
    explicit Observer(ProjectPage& page) : page_(page) {}
    void ProjectChanged() override
    {
        page_.ProjectReplaced();
        page_.ShowProject();
    }

private:
    ProjectPage& page_;
};

ProjectPage::ProjectPage(QWidget* parent) : QWidget(parent) {}

ProjectPage::~ProjectPage()
{
    // The project holds a bare pointer to the observer, so it must let go before the member is
    // destroyed.
    if (project_ && observer_)
        project_->RemoveObserver(observer_.get());
}

void ProjectPage::Follow(ProjectFile& project, const TMultiLang& lang)
{
    // On a repeated call the old observer leaves its project before make_unique below destroys it.
    if (project_ && observer_)
        project_->RemoveObserver(observer_.get());
    project_ = &project;
    edit_ = std::make_unique<ProjectEdit>(project);
    lang_ = &lang;
    observer_ = std::make_unique<Observer>(*this);
    project.AddObserver(observer_.get());
    // Last, because ShowProject reads the members set above.
    ShowProject();
}

QString ProjectPage::Tr(const char* key) const
{
    // Before Follow there is no translator, and the key itself is the text.
    return lang_ ? QString::fromStdString(lang_->Translate(key)) : QString::fromUtf8(key);
}

QLabel* ProjectPage::MakeHeader(const QString& text)
{
    auto* header = new QLabel(text, this);
    header->setObjectName("lblHeader");
    header->setStyleSheet("QLabel { color: white; font-weight: bold; background-color: rgb(99, 110, 161);"
                          " padding: 4px 8px; }");
    return header;
}

void ProjectPage::Tell(const std::vector<EditWarning>& warnings)
{
    // The core says its warnings in English; the window in the author's
    // language, where the language file has the message.
    for (const EditWarning& w : warnings)
        emit noticed(lang_ ? FromUtf8(FillMessage(lang_->Translate(w.Key), w.Args)) : FromUtf8(w.Text));
}

bool ProjectPage::Try(const std::function<void()>& edit)
{
    try {
        edit();
        return true;
    } catch (const std::exception& e) {
        ShowError(this, FromUtf8(e.what()));
        return false;
    }
}

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// The length is passed along, so a zero byte inside the text does not end it.
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace folivo::gui
