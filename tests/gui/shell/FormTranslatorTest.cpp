// The form walker: which widget texts are translated and written into a
// language template, on a small form of every kind it knows.
#include "shell/FormTranslator.h"

#include "localization/MultiLang.h"
#include "TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using folivo::TMultiLang;
using namespace folivo::gui;

namespace {

// Builds a small form in code, runs TranslateComponents or FormTexts over it, and compares the
// widget texts or the returned list with literal expectations. Form supplies the widgets, and
// WriteLanguage puts a list file and a language file into a temporary folder for TMultiLang to
// read. Translation changes the widgets in place, so each test builds its own Form. The last test
// closes the circle: collected texts are saved as a template, edited on disk and shown on a fresh
// form.
template <typename W>
W* Named(QWidget* parent, const char* name, W* widget)
{
    widget->setObjectName(QLatin1String(name));
    // Without a layout the widget stays a plain child of its parent, placed by whoever created it.
    if (parent && parent->layout())
        parent->layout()->addWidget(widget);
    return widget;
}

// A form with one widget of each kind, a docked sub-form and Qt's own
// unnamed helpers.
struct Form {
    // Held by value; the widgets and the action below are its descendants, so Qt deletes them with
    // it and the pointers are valid only as long as the Form lives.
    QWidget window;
    QMenu* menu;
    QAction* item;
    QLabel* label;
    QPushButton* button;
    QToolButton* tool;
    QCheckBox* check;
    QRadioButton* radio;
    QGroupBox* group;
    QComboBox* combo;
    QPlainTextEdit* memo;
    QLabel* unnamed;
    QWidget* subForm;
    QLabel* subLabel;

    Form()
    {
        window.setObjectName("frmTest");
        // Must come before the first Named call, which adds to a layout only if the parent already
        // has one.
        new QVBoxLayout(&window);
        auto* bar = Named(&window, "MainMenu1", new QMenuBar(&window));
        menu = bar->addMenu("&File");
        menu->setObjectName("File1");
        item = menu->addAction("&Open...");
        item->setObjectName("Open1");
        // Named like a real item but without text: it must add no entry to the list that FormTexts
        // returns.
        menu->addSeparator()->setObjectName("N1");
        // The outer spaces are deliberate: the lookup has to ignore them, while FormTexts has to
        // keep them.
        label = Named(&window, "lblFolder", new QLabel(" Source Folder ", &window));
        button = Named(&window, "btnBrowse", new QPushButton("Browse", &window));
        button->setToolTip("Choose the folder");
        tool = Named(&window, "btnTool", new QToolButton(&window));
        tool->setText("Refresh");
        tool->setToolTip("Scan again");
        check = Named(&window, "chkToc", new QCheckBox("Enable Table Of Content", &window));
        radio = Named(&window, "rdoCenter", new QRadioButton("Screen Center", &window));
        group = Named(&window, "grpSize", new QGroupBox("Window Size", &window));
        combo = Named(&window, "cboLevel", new QComboBox(&window));
        combo->addItems({"Default", "None", "Fastest", "Smallest"});
        // Not the first item, so that a refill of the list that fell back to index 0 would show.
        combo->setCurrentIndex(2);
        memo = Named(&window, "edtMisc", new QPlainTextEdit("Free text", &window));
        unnamed = new QLabel("Nobody's", &window);
        window.layout()->addWidget(unnamed);
        subForm = Named(&window, "frmSub", new QWidget(&window));
        // The mark ends a walk that comes from the window above, but not one that starts at this
        // widget.
        MarkAsForm(subForm);
        subLabel = new QLabel("Sub text", subForm);
        subLabel->setObjectName("lblSub");
    }
};

} // namespace

// The tests have only the temporary folder in common; forms and languages are locals.
class FormTranslatorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<folivo::test::TempDir> dir_;

    // Takes "text=translation" lines, each with its own line end. The answer is the path of the
    // list file, not of Test.ini: the language is found through the Current entry.
    std::string WriteLanguage(const std::string& lines)
    {
        dir_->Write("languages/language.ini", "[Language]\nCurrent=Test.ini\n");
        dir_->Write("languages/Test.ini", "[Language]\n" + lines);
        return *dir_ / "languages/language.ini";
    }

private slots:
    // Qt Test calls this before each test function, so no test finds the language files of
    // another.
    void init() { dir_ = std::make_unique<folivo::test::TempDir>(); }

    void translatesEveryKindByItsDesignedText()
    {
        Form form;
        // "Nobody's" and "Sub text" have translations here too, so if they stay unchanged it is
        // the walker that passed them by, not a missing entry. A drop-down is looked up as one
        // text, each item followed by a bar.
        const TMultiLang lang(WriteLanguage("&File=&Fichier\n&Open...=&Ouvrir...\nSource Folder=Dossier source\n"
                                            "Browse=Parcourir\nChoose the folder=Choisir le dossier\n"
                                            "Refresh=Actualiser\nScan again=Relire\n"
                                            "Enable Table Of Content=Table des matieres\n"
                                            "Screen Center=Centre\nWindow Size=Taille\n"
                                            "Default|None|Fastest|Smallest|=Defaut|Aucune|Rapide|Petite|\n"
                                            "Free text=Texte libre\nNobody's=Personne\nSub text=Sous-texte\n"),
                              {});
        TranslateComponents(&form.window, lang);
        QCOMPARE(form.menu->title(), QString("&Fichier"));
        QCOMPARE(form.item->text(), QString("&Ouvrir..."));
        QCOMPARE(form.label->text(), QString("Dossier source")); // looked up without its spaces
        QCOMPARE(form.button->text(), QString("Parcourir"));
        QCOMPARE(form.button->toolTip(), QString("Choisir le dossier"));
        QCOMPARE(form.tool->text(), QString("Actualiser"));
        QCOMPARE(form.tool->toolTip(), QString("Relire"));
        QCOMPARE(form.check->text(), QString("Table des matieres"));
        QCOMPARE(form.radio->text(), QString("Centre"));
        QCOMPARE(form.group->title(), QString("Taille"));
        QCOMPARE(form.combo->itemText(0), QString("Defaut"));
        QCOMPARE(form.combo->itemText(3), QString("Petite"));
        QCOMPARE(form.combo->count(), 4);
        QCOMPARE(form.combo->currentIndex(), 2); // the choice survives
        QCOMPARE(form.memo->toPlainText(), QString("Texte libre"));
        // Not the form's own: Qt's unnamed helpers and a docked sub-form.
        QCOMPARE(form.unnamed->text(), QString("Nobody's"));
        QCOMPARE(form.subLabel->text(), QString("Sub text"));
        // The sub-form is translated on its own.
        TranslateComponents(form.subForm, lang);
        QCOMPARE(form.subLabel->text(), QString("Sous-texte"));
    }

    void withoutTranslationsTextsStayAsDesigned()
    {
        Form form;
        // The folder is still empty, so there is no list file and no lookup can succeed. The label
        // must then keep its outer spaces too, not end up as the trimmed lookup text.
        const TMultiLang lang(*dir_ / "languages/missing.ini", {});
        TranslateComponents(&form.window, lang);
        QCOMPARE(form.label->text(), QString(" Source Folder "));
        QCOMPARE(form.combo->itemText(1), QString("None"));
    }

    void dropDownTranslationWithAnotherItemCountIsLeftAlone()
    {
        Form form;
        // Two items against the form's four: the first must not become "Un" either, so a partial
        // match is not applied.
        const TMultiLang lang(WriteLanguage("Default|None|Fastest|Smallest|=Un|Deux|\n"), {});
        TranslateComponents(&form.window, lang);
        QCOMPARE(form.combo->count(), 4);
        QCOMPARE(form.combo->itemText(0), QString("Default"));
    }

    void formTextsInOrderForTheTemplate()
    {
        Form form;
        const std::vector<std::string> texts = FormTexts(&form.window);
        // The order is that of creation, with a tooltip ahead of its widget's own text. Ampersands
        // and outer spaces stay, and the drop-down is a single entry. The separator, the unnamed
        // label and the sub-form add nothing.
        const std::vector<std::string> expected {"&File",
                                                 "&Open...",
                                                 " Source Folder ",
                                                 "Choose the folder",
                                                 "Browse",
                                                 "Scan again",
                                                 "Refresh",
                                                 "Enable Table Of Content",
                                                 "Screen Center",
                                                 "Window Size",
                                                 "Default|None|Fastest|Smallest|",
                                                 "Free text"};
        QCOMPARE(texts, expected);
    }

    void templateWrittenFromAFormTranslatesItBack()
    {
        const std::string list = WriteLanguage("");
        {
            Form form;
            // Of the extra entry "note=Notice" only the part after the equals sign reaches the
            // template, as "Notice=Notice".
            TMultiLang authoring(list, {"note=Notice"});
            authoring.SaveForm(FormTexts(&form.window));
        }
        const std::string written = folivo::test::ReadText(*dir_ / "languages/Test.ini");
        // The key loses the outer spaces and the value keeps them, so a form translated by an
        // unedited template looks as designed. Lines end in CR LF.
        QVERIFY(written.find("Source Folder= Source Folder \r\n") != std::string::npos);
        QVERIFY(written.find("Default|None|Fastest|Smallest|=Default|None|Fastest|Smallest|\r\n") != std::string::npos);
        QVERIFY(written.find("Notice=Notice\r\n") != std::string::npos);

        // A translator edits the template; the form then shows the translation.
        std::string edited = written;
        // 13 is the length of "Browse=Browse" (6 + 1 + 6); a longer search text needs a new count,
        // or part of the old line stays behind.
        edited.replace(edited.find("Browse=Browse"), 13, "Browse=Parcourir");
        dir_->Write("languages/Test.ini", edited);
        Form form;
        // A new TMultiLang on the same list file, so the edited text comes from disk and not from
        // the object that wrote it.
        TranslateComponents(&form.window, TMultiLang(list, {}));
        QCOMPARE(form.button->text(), QString("Parcourir"));
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do.
QTEST_MAIN(FormTranslatorTest)
#include "FormTranslatorTest.moc"
