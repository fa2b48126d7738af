#pragma once

#include <QWidget>

#include <memory>
#include <string>

class QLabel;

namespace folivo {
class ProjectFile;
class TMultiLang;
} // namespace folivo

namespace folivo::gui {

// One of the four editor pages of the main window. A page shows its part of
// the core's ProjectFile and writes every edit straight into it: there is no
// second copy of the project in the widgets. It follows the project as an
// observer, so a New, Open or Refresh shows at once.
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

protected:
    // Keeps the project and translator and shows the project now and after
    // every change of it as a whole.
    void Follow(ProjectFile& project, const TMultiLang& lang);
    // Called before ShowProject when the project was replaced as a whole.
    virtual void ProjectReplaced() {}

    ProjectFile& Project() const { return *project_; }
    bool Bound() const { return project_ != nullptr; }
    QString Tr(const char* key) const;

    // The coloured band with the page's name across its top.
    QLabel* MakeHeader(const QString& text);

private:
    class Observer;
    ProjectFile* project_ = nullptr;
    const TMultiLang* lang_ = nullptr;
    std::unique_ptr<Observer> observer_;
};

// The longest start of the text whose UTF-8 fits a record's short string
// field (255 bytes), cut between characters rather than inside one.
QString FitShortString(const QString& text, int maxBytes = 255);
std::string ToUtf8(const QString& text);

} // namespace folivo::gui
