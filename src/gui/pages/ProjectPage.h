#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace folivo {
struct EditWarning;
class ProjectEdit;
class ProjectFile;
class TMultiLang;
} // namespace folivo

namespace folivo::gui {

// A widget given its object name: the name the pages' widgets are found by,
// in tests and in the language files' walk.
template <class W>
W* Named(W* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// One of the four editor pages of the main window. A page shows its part of
// the core's ProjectFile and hands every edit to the core's ProjectEdit,
// which decides what is stored (the same door the command line uses); the
// page then shows what was stored. There is no second copy of the project
// in the widgets. It follows the project as an observer, so a New, Open or
// Refresh shows at once.
class ProjectPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectPage(QWidget* parent = nullptr);
    ~ProjectPage() override;

    // The project the page shows and edits, and the translator of its
    // messages; both outlive the page. Called once, before the page is shown.
    virtual void Bind(ProjectFile& project, const TMultiLang& lang) = 0;
    // Shows the project's records afresh.
    virtual void ShowProject() = 0;

signals:
    // What an edit did besides what was asked (a text cut, a number
    // clamped), for the window to show.
    void noticed(const QString& text);

protected:
    // Keeps the project and translator and shows the project now and after
    // every change of it as a whole.
    void Follow(ProjectFile& project, const TMultiLang& lang);
    // Called before ShowProject when the project was replaced as a whole.
    virtual void ProjectReplaced() {}

    ProjectFile& Project() const { return *project_; }
    ProjectEdit& Edit() const { return *edit_; }
    bool Bound() const { return project_ != nullptr; }
    QString Tr(const char* key) const;

    // Passes an edit's warnings on through noticed().
    void Tell(const std::vector<EditWarning>& warnings);
    // Runs an edit the core may refuse; a refusal shows the standard error
    // box with the core's words and answers false.
    bool Try(const std::function<void()>& edit);

    // The coloured band with the page's name across its top.
    QLabel* MakeHeader(const QString& text);

private:
    class Observer;
    ProjectFile* project_ = nullptr;
    std::unique_ptr<ProjectEdit> edit_;
    const TMultiLang* lang_ = nullptr;
    std::unique_ptr<Observer> observer_;
};

std::string ToUtf8(const QString& text);
QString FromUtf8(const std::string& text);

} // namespace folivo::gui
