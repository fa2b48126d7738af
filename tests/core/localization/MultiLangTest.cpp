/*
 * Checks how TMultiLang turns a key into shown text, and the pair of functions that join and split
 * drop-down items. A key is looked up in the message table for its base text, or is its own base
 * text, and that is looked up in the language file which the list file names as Current; without a
 * translation the key comes back. Tests write the list and language files first and then call
 * Make, because a translator takes its language when it is built. SetLanguage changes the list
 * file, and SaveForm the language file.
 */
#include "localization/MultiLang.h"

#include "io/Error.h"
#include "localization/MessageTable.h"

#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace folivo;
using folivo::test::ReadText;
using folivo::test::TempDir;

namespace {

// A languages folder with a list file naming French.ini.
class Translator : public ::testing::Test {
protected:
    std::string ListPath() const { return dir / "languages/language.ini"; }
    std::string LanguagePath(const std::string& name) const { return dir / ("languages/" + name); }

    // Writes only the list file. A test that wants translations must write the language file
    // itself, or the name in Current leads nowhere.
    void WriteList(const std::string& current)
    {
        dir.Write("languages/language.ini", "[Language]\r\nCurrent=" + current +
                                                "\r\n\r\n[list]\r\nEnglish.ini=English\r\nFrench.ini=Fran\xC3\xA7"
                                                "ais\r\n\r\n");
    }
    // Every call builds a new translator from the files as they are at that moment, which is how
    // the tests below see the effect of a change on disk.
    TMultiLang Make(const std::vector<std::string>& table = DefaultMessageTable()) const
    {
        return TMultiLang(ListPath(), table);
    }

    TempDir dir;
};

TEST_F(Translator, MessageKeyGoesThroughItsBaseTextToTheLanguageFile)
{
    WriteList("French.ini");
    dir.Write("languages/French.ini", "[Language]\r\nSaving...=Enregistrement...\r\n"
                                      "notice=Avis\r\nBrowse=Parcourir\r\n");
    TMultiLang lang = Make();
    struct Case {
        const char* key;
        const char* expected;
    };
    // "Save1" becomes "Saving..." through the table, and the language file turns that into
    // "Enregistrement...". Trimming serves the lookup only: " Close  " has no translation and
    // comes back with its spaces.
    const Case cases[] = {
        {"Save1", "Enregistrement..."},
        {"SAVE1", "Enregistrement..."}, // table keys ignore case
        {"note", "Avis"}, // and so do language file keys ("Notice" vs "notice")
        {"NOTE", "Avis"},
        {"Browse", "Parcourir"}, // a form text is its own base text
        {"  Browse ", "Parcourir"}, // looked up trimmed of spaces
        {"bROWSE", "Parcourir"},
        {"Compile1", "Compile1"}, // a base text without a translation shows the key
        {"Close", "Close"}, // a form text without one stays as designed
        {" Close  ", " Close  "},
        {"start", "start"}, // asked for by the program, not in the table
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lang.Translate(c.key), c.expected) << "key \"" << c.key << "\"";
}

TEST_F(Translator, WithoutTheLanguageLineAMessageShowsItsKey)
{
    WriteList("French.ini");
    dir.Write("languages/French.ini", "[Language]\r\nOther=Autre\r\n");
    // The key comes out, not the base text "Saving..." that the table holds for it.
    EXPECT_EQ(Make().Translate("Save1"), "Save1");
}

TEST_F(Translator, TableLinesWithAnEmptyOrNoValueUseTheKeyAsBaseText)
{
    WriteList("French.ini");
    dir.Write("languages/French.ini", "[Language]\r\nBlank=Vide\r\nBare=Nu\r\nFirst=Premier\r\n");
    // "Blank=" and "Bare" give no base text, so the key itself is looked up in the language file.
    // "dup" and "DUP" are the same key: the first line leads through "First" to "Premier", while
    // the second would lead to "Second", which has no translation.
    TMultiLang lang = Make({"Blank=", "Bare", "dup=First", "DUP=Second"});
    EXPECT_EQ(lang.Translate("Blank"), "Vide");
    EXPECT_EQ(lang.Translate("Bare"), "Nu");
    EXPECT_EQ(lang.Translate("dup"), "Premier") << "the first table line wins";
}

TEST_F(Translator, MissingFilesGiveNoTranslationsAndRaiseNothing)
{
    // No list file at all.
    EXPECT_EQ(Make().Translate("Complie_OK"), "Complie_OK");
    EXPECT_EQ(Make().GetCurrentLanguage(), "");
    // An empty path stands for no current language file; SaveForm refuses to write in that state.
    EXPECT_EQ(Make().CurrentLanguagePath(), "");
    EXPECT_TRUE(Make().GetLanguageList().empty());

    // A list file naming a language file that is not there.
    WriteList("Missing.ini");
    EXPECT_EQ(Make().Translate("Complie_OK"), "Complie_OK");
    EXPECT_EQ(Make().Translate("Browse"), "Browse");

    // A list file without Current, and one that cannot be read.
    dir.Write("languages/language.ini", "[list]\r\nFrench.ini=French\r\n");
    EXPECT_EQ(Make().Translate("note"), "note");
    std::filesystem::remove(ListPath());
    // A folder in place of the list file makes reading fail, yet the translator is still built and
    // gives the keys back.
    std::filesystem::create_directory(ListPath());
    EXPECT_EQ(Make().Translate("note"), "note");
}

TEST_F(Translator, TheCurrentNameCannotReachOutsideTheLanguagesFolder)
{
    // Two files could answer: the one outside, where the name as written would lead, and the one
    // inside the languages folder. Their different texts show which was read.
    WriteList("../French.ini");
    dir.Write("French.ini", "[Language]\r\nBrowse=outside\r\n");
    dir.Write("languages/French.ini", "[Language]\r\nBrowse=inside\r\n");
    TMultiLang lang = Make();
    EXPECT_EQ(lang.Translate("Browse"), "inside");
    EXPECT_EQ(lang.CurrentLanguagePath(), LanguagePath("French.ini"));
}

TEST_F(Translator, LanguageListHoldsTheLinesOfSectionList)
{
    // The section name matches in any case, the spaces around the equals sign go, and the line
    // without a sign is left out.
    dir.Write("languages/language.ini", "[Language]\r\nCurrent=French.ini\r\n"
                                        "[LIST]\r\nEnglish.ini = English\r\nno equals\r\nFrench.ini=Fran\xC3\xA7"
                                        "ais\r\n");
    EXPECT_EQ(Make().GetLanguageList(), (std::vector<std::string> {"English.ini=English", "French.ini=Fran\xC3\xA7"
                                                                                          "ais"}));
}

TEST_F(Translator, SetLanguageStoresTheNamePartAtOnceAndTakesEffectNextTime)
{
    WriteList("French.ini");
    dir.Write("languages/French.ini", "[Language]\r\nBrowse=Parcourir\r\n");
    dir.Write("languages/German.ini", "[Language]\r\nBrowse=Durchsuchen\r\n");
    TMultiLang lang = Make();
    // Of the path only German.ini is stored. The name is not in section list, and the call neither
    // minds that nor adds it there.
    lang.SetLanguage("/somewhere/else/German.ini");

    EXPECT_EQ(ReadText(ListPath()), "[Language]\r\nCurrent=German.ini\r\n\r\n"
                                    "[list]\r\nEnglish.ini=English\r\nFrench.ini=Fran\xC3\xA7"
                                    "ais\r\n\r\n");
    // From here on the translator reports the new name and path while its texts still come from
    // the old file, so the two must not be taken to match until a new one is built.
    EXPECT_EQ(lang.GetCurrentLanguage(), "German.ini");
    EXPECT_EQ(lang.CurrentLanguagePath(), LanguagePath("German.ini"));
    EXPECT_EQ(lang.Translate("Browse"), "Parcourir") << "the running translator keeps its language";
    EXPECT_EQ(Make().Translate("Browse"), "Durchsuchen");
}

TEST_F(Translator, SetLanguageCreatesAMissingListFileButNeverOverwritesAnUnreadableOne)
{
    // Just the folder is there, without a list file in it.
    std::filesystem::create_directory(dir / "languages");
    Make().SetLanguage("English.ini");
    EXPECT_EQ(ReadText(ListPath()), "[Language]\r\nCurrent=English.ini\r\n\r\n");

    std::filesystem::remove(ListPath());
    std::filesystem::create_directory(ListPath());
    // Building the translator passes over the unreadable list, but storing a language must not
    // treat it as empty, or whatever is there would be replaced.
    EXPECT_THROW(Make().SetLanguage("English.ini"), IoError);
    EXPECT_TRUE(std::filesystem::is_directory(ListPath()));
}

// The template: form texts first, then each base text of the table at its
// first position ("TOC", "Search" and "Website" repeat in the table; "Cancel"
// and "Search" already came from the form).
TEST_F(Translator, SaveFormWritesEachTextOnceAtItsFirstPosition)
{
    // The list names English.ini, which does not exist yet, so SaveForm has to create it.
    WriteList("English.ini");
    TMultiLang lang = Make();
    // Four of these texts cannot be keys and are left out: the one with a line break, "a=b", the
    // blank one and the one that looks like a comment. The last "Browse" equals the trimmed first
    // text, so it adds no line but replaces the value, which removes the spaces.
    lang.SaveForm({" Browse ", "Cancel", "search", "None|Fast|Normal|Best|", "two\r\nlines", "a=b", "   ",
                   "; looks like a comment", "Browse"});
    // "search=Search" comes from two writes: the form's "search" creates the line, then the
    // table's "Search" finds the same key in another case and replaces the value, while the key
    // keeps its first spelling and place.
    const std::string expected = "[Language]\r\n"
                                 "Browse=Browse\r\n"
                                 "Cancel=Cancel\r\n"
                                 "search=Search\r\n"
                                 "None|Fast|Normal|Best|=None|Fast|Normal|Best|\r\n"
                                 "TOC=TOC\r\n"
                                 "Bookmark=Bookmark\r\n"
                                 "eBook ID=eBook ID\r\n"
                                 "About=About\r\n"
                                 "Author=Author\r\n"
                                 "Website=Website\r\n"
                                 "eMail=eMail\r\n"
                                 "Copyright=Copyright\r\n"
                                 "Information=Information\r\n"
                                 "Build Time=Build Time\r\n"
                                 "Saving...=Saving...\r\n"
                                 "Initializing...=Initializing...\r\n"
                                 "File Writing...=File Writing...\r\n"
                                 "Finishing...=Finishing...\r\n"
                                 "Copy=Copy\r\n"
                                 "Print=Print\r\n"
                                 "View Source=View Source\r\n"
                                 "Encoding=Encoding\r\n"
                                 "Support=Support\r\n"
                                 "Newer version ($version) was found, do you want to download?="
                                 "Newer version ($version) was found, do you want to download?\r\n"
                                 "Notice=Notice\r\n"
                                 "The project has changed. Do you want to save the changes?="
                                 "The project has changed. Do you want to save the changes?\r\n"
                                 "The ebook is generated successfully, would you like open it for reading now?="
                                 "The ebook is generated successfully, would you like open it for reading now?\r\n"
                                 "Choose The Root Folder=Choose The Root Folder\r\n"
                                 "eBook=eBook\r\n"
                                 "New Document=New Document\r\n"
                                 "Source=Source\r\n"
                                 "Include=Include\r\n"
                                 "Path=Path\r\n"
                                 "\r\n";
    EXPECT_EQ(ReadText(LanguagePath("English.ini")), expected);
    // Unlike SetLanguage, SaveForm acts on the running translator at once: "NewDoc" leads to the
    // base text "New Document", whose line was just added.
    EXPECT_EQ(lang.Translate("NewDoc"), "New Document") << "the running translator sees the new lines";
}

TEST_F(Translator, SaveFormKeepsOtherLinesAndDropsComments)
{
    WriteList("French.ini");
    dir.Write("languages/French.ini", "; translated by hand\r\n[Language]\r\nBrowse=Parcourir\r\nOther=Autre\r\n"
                                      "[Notes]\r\nk=v\r\n");
    // A table of one line keeps the result short. Its base text "Base" goes into the file, not its
    // key "x".
    TMultiLang lang = Make({"x=Base"});
    // An existing translation is not kept: "Parcourir" gives way to the base text "Browse".
    // Calling this on a translated file therefore resets each line whose text is passed in or
    // stands in the table, and leaves others, such as Other=Autre, alone.
    lang.SaveForm({"Browse", "  Spaced "});
    // New lines go to the end of section Language, ahead of [Notes]. The key is trimmed but the
    // value is stored with its spaces.
    EXPECT_EQ(ReadText(LanguagePath("French.ini")), "[Language]\r\nBrowse=Browse\r\nOther=Autre\r\n"
                                                    "Spaced=  Spaced \r\nBase=Base\r\n\r\n[Notes]\r\nk=v\r\n\r\n");
    EXPECT_EQ(Make().Translate("  Spaced "), "Spaced") << "the value's spaces are trimmed on reading";
}

TEST_F(Translator, SaveFormRefusesWhenThereIsNoFileToWriteOrItCouldNotBeRead)
{
    dir.Write("languages/language.ini", "[list]\r\n");
    // Without Current there is no file name to write to, which gives a plain Error; the unreadable
    // file below gives an IoError.
    EXPECT_THROW(Make().SaveForm({"Browse"}), Error);

    WriteList("French.ini");
    std::filesystem::create_directory(LanguagePath("French.ini"));
    EXPECT_THROW(Make().SaveForm({"Browse"}), IoError);
    // The refused save must leave what stands at the path in place.
    EXPECT_TRUE(std::filesystem::is_directory(LanguagePath("French.ini")));
}

TEST(DropDownItems, JoinEndsEveryItemWithABarAndSplitUndoesIt)
{
    struct Case {
        std::vector<std::string> items;
        std::string joined;
    };
    // The closing bar keeps no items apart from one empty item: the first joins to "" and the
    // second to "|". With bars only between items both would be "", and splitting could not tell
    // them apart. An empty item in the middle shows as two bars in a row.
    const Case cases[] = {
        {{}, ""},
        {{"None", "Fast", "Normal", "Best"}, "None|Fast|Normal|Best|"},
        {{""}, "|"},
        {{"a", "", "b"}, "a||b|"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoinDropDownItems(c.items), c.joined);
        EXPECT_EQ(SplitDropDownItems(c.joined), c.items) << c.joined;
    }
    // A translation that forgot the last bar still gives every item.
    EXPECT_EQ(SplitDropDownItems("Aucune|Rapide"), (std::vector<std::string> {"Aucune", "Rapide"}));
}

} // namespace
