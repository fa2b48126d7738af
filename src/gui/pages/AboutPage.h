#pragma once

#include "pages/ProjectPage.h"

#include <QDateTime>

class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace folivo::gui {

// "About Dialog": what the book's own About box shows.
class TfrmAbout : public ProjectPage {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    void Bind(ProjectFile& project, const TMultiLang& lang) override;
    void ShowProject() override;

public slots:
    // A fresh eBook ID, the one way besides a shown record to change it.
    void NewBookId();
    // "Use as my defaults": the four texts fill every new project.
    void UseAsDefaults();

private:
    // Every control hands its edits to the project, and shows what was stored.
    void ConnectEdits();
    void MiscEdited();

    QLineEdit* edtAuthor_;
    QLineEdit* edtHomePage_;
    QLineEdit* edteMail_;
    QLineEdit* edtCopyRight_;
    QDateTimeEdit* calBuildTime_;
    QLineEdit* edteBookId_;
    QPushButton* btnNewId_;
    QPushButton* btnUseAsDefaults_;
    QPlainTextEdit* edtMisc_;
    bool showing_ = false;
};

// A record's date-time (days since 1899-12-30, local time) and back.
QDateTime DateTimeFromRecord(double value);
double DateTimeToRecord(const QDateTime& value);

} // namespace folivo::gui
