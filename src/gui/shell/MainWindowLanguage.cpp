// The main window's languages: the Language menu, switching the program's
// language (with Qt's own texts), and writing the forms' texts for
// translators ("/savetext").

#include "shell/MainWindow.h"

#include "checkpanel/CheckCommand.h"
#include "checkpanel/CheckPanel.h"
#include "common/Dialogs.h"
#include "compile/ProgressWindow.h"
#include "localization/LanguageChoice.h"
#include "pages/AboutPage.h"
#include "pages/SourcePage.h"
#include "pages/ViewerMenuPage.h"
#include "pages/ViewerPage.h"
#include "project/AppInfo.h"
#include "shell/AboutBox.h"
#include "shell/FormTranslator.h"
#include "shell/LeftBar.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QStatusBar>
#include <QTranslator>

namespace folivo::gui {

namespace {

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string ListFile(const QString& programDir)
{
    return (programDir + QStringLiteral("languages/language.ini")).toStdString();
}

} // namespace

void TFrmMain::RefreshLanguageMenu()
{
    languageMenu_->clear();
    const LanguageFolder folder = InspectLanguages(ListFile(options_.programDir), UserLanguage(UserLanguageFile()));
    auto* group = new QActionGroup(languageMenu_);
    for (const LanguageOffer& offer : folder.languages) {
        // Unnamed: a language's own name is never translated.
        QAction* item = languageMenu_->addAction(
            QStringLiteral("&%1 %2").arg(languageMenu_->actions().size() + 1).arg(QString::fromStdString(offer.name)));
        item->setCheckable(true);
        item->setChecked(offer.current);
        item->setData(QString::fromStdString(offer.file));
        group->addAction(item);
        if (!offer.problem.empty()) {
            item->setEnabled(false);
            item->setToolTip(QString::fromStdString(offer.file + " " + offer.problem));
        }
        connect(item, &QAction::triggered, this,
                [this, file = QString::fromStdString(offer.file)] { SwitchLanguage(file); });
    }
    languageMenu_->setToolTipsVisible(true);
    languageMenu_->setEnabled(!folder.languages.empty());
}

void TFrmMain::SwitchLanguage(const QString& file)
{
    const std::string choices = UserLanguageFile();
    const LanguageFolder folder = InspectLanguages(ListFile(options_.programDir), UserLanguage(choices));
    const LanguageOffer* offer = FindLanguage(folder.languages, file.toStdString());
    if (!offer)
        return;
    if (!Guarded([&] { ChooseLanguage(folder, *offer, choices); })) {
        RefreshLanguageMenu();
        return;
    }
    lang_ = ProgramTranslator(options_.programDir.toStdString(), choices);
    InstallQtTranslation();
    TranslateWindows();
    if (TfrmCheck* panel = check_->Panel())
        panel->Retranslate();
    // Texts the pages set themselves (counts, notes) are made afresh.
    for (ProjectPage* page :
         std::initializer_list<ProjectPage*> {pages_.source, pages_.about, pages_.viewer, pages_.menu})
        page->ShowProject();
    RefreshLanguageMenu();
    statusBar()->showMessage(
        Tr("The program speaks %1 now; books you build from now on carry it.").arg(QString::fromStdString(offer->name)),
        10000);
}

void TFrmMain::InstallQtTranslation()
{
    delete qtTranslator_; // takes itself out of the application
    qtTranslator_ = nullptr;
    const QString locale = QString::fromStdString(lang_.CurrentLocale());
    if (locale.isEmpty() || locale == QLatin1String("en"))
        return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(this);
    if (!translator->load(QStringLiteral("qtbase_") + locale, folder)) {
        delete translator;
        statusBar()->showMessage(Tr("File dialogs and Yes/No buttons stay in English: %1 is missing.")
                                     .arg(folder + QStringLiteral("/qtbase_") + locale + QStringLiteral(".qm")),
                                 10000);
        return;
    }
    QCoreApplication::installTranslator(translator);
    qtTranslator_ = translator;
}

void TFrmMain::TranslateWindows()
{
    TranslateComponents(this, lang_);
    TranslateComponents(pages_.source, lang_);
    pages_.source->SetColumnCaptions(lang_);
    TranslateComponents(navBar_, lang_);
    TranslateComponents(pages_.viewer, lang_);
    TranslateComponents(pages_.menu, lang_);
    TranslateComponents(pages_.about, lang_);
}

void TFrmMain::SaveFormTexts()
{
    Guarded([this] {
        TMultiLang authoring = ProgramTranslator(options_.programDir.toStdString(), UserLanguageFile());
        for (QObject* form :
             std::initializer_list<QObject*> {this, pages_.source, pages_.about, navBar_, pages_.viewer, pages_.menu})
            authoring.SaveForm(FormTexts(form));
        auto* about = new TAboutBox(lang_, {websiteUrl_, customInfo_}, true, this);
        about->setAttribute(Qt::WA_DeleteOnClose);
        authoring.SaveForm(FormTexts(about));
        about->show();
        auto* progress = new TfrmBar(this);
        MarkAsForm(progress);
        progress->setAttribute(Qt::WA_DeleteOnClose);
        authoring.SaveForm(FormTexts(progress));
        progress->show();
        // The check panel's texts too, in both of its forms.
        for (const auto mode :
             {TfrmCheck::Mode::CheckBook, TfrmCheck::Mode::BeforeCompile, TfrmCheck::Mode::BeforePublish}) {
            TfrmCheck panel(lang_, mode, this);
            MarkAsForm(&panel);
            authoring.SaveForm(FormTexts(&panel));
        }
        AppDialogs().Message(this, Q(AppInfo.ProductTitle), QStringLiteral("搞定"), QMessageBox::Information);
    });
}

} // namespace folivo::gui
