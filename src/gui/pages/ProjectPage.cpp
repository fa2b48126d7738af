#include "pages/ProjectPage.h"

#include "localization/MultiLang.h"
#include "project/ProjectFile.h"

#include <QLabel>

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
    if (project_ && observer_)
        project_->RemoveObserver(observer_.get());
}

void ProjectPage::Follow(ProjectFile& project, const TMultiLang& lang)
{
    if (project_ && observer_)
        project_->RemoveObserver(observer_.get());
    project_ = &project;
    lang_ = &lang;
    observer_ = std::make_unique<Observer>(*this);
    project.AddObserver(observer_.get());
    ShowProject();
}

QString ProjectPage::Tr(const char* key) const
{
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

QString FitShortString(const QString& text, int maxBytes)
{
    if (text.toUtf8().size() <= maxBytes)
        return text;
    int bytes = 0;
    int i = 0;
    while (i < text.size()) {
        const int width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int size = int(text.mid(i, width).toUtf8().size());
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += width;
    }
    return text.left(i);
}

std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

} // namespace folivo::gui
