// The shipped languages are complete and keep their placeholders, and a
// languages folder is inspected and a language chosen by one rule.

#include "localization/LanguageChoice.h"

#include "io/Error.h"
#include "io/Paths.h"
#include "localization/IniFile.h"
#include "localization/MessageTable.h"
#include "localization/MultiLang.h"

#include "TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace folivo;
using folivo::test::ReadText;
using folivo::test::TempDir;

namespace {

// Ends in a slash, so file names are appended to it directly.
const std::string kShipped = std::string(FOLIVO_SOURCE_DIR) + "/data/program/languages/";

// The "key=value" lines of section Language, split.
std::vector<std::pair<std::string, std::string>> Lines(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& line : IniFile::Parse(ReadText(path)).SectionValues("Language")) {
        // SectionValues leaves out lines without an equals sign, so eq is always a real position
        // here. The split is at the first sign: "a=b=c" gives "a" and "b=c".
        const size_t eq = line.find('=');
        out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

// Every language the list offers translates every text of the English base
// file, names nothing the base file lacks, and keeps each placeholder and
// each drop-down item of its base text.
TEST(ShippedLanguages, EveryLanguageTranslatesEveryBaseText)
{
    const LanguageFolder folder = InspectLanguages(kShipped + "language.ini");
    // The message calls front() only when the check fails, which is when there is a problem to
    // show, so an empty list is never accessed.
    EXPECT_TRUE(folder.problems.empty()) << folder.problems.front();
    ASSERT_EQ(folder.languages.size(), 3u);
    const auto base = Lines(kShipped + "English.ini");
    // Without this lower bound, a base file that read as empty would let the loops below pass
    // without checking anything.
    ASSERT_GT(base.size(), 100u);
    for (const LanguageOffer& offer : folder.languages) {
        SCOPED_TRACE(offer.file);
        const IniFile translated = IniFile::Parse(ReadText(kShipped + offer.file));
        for (const auto& [key, english] : base) {
            const std::optional<std::string> text = translated.Find("Language", key);
            // This has to be an ASSERT, because the text is dereferenced right below.
            ASSERT_TRUE(text && !text->empty()) << "no translation of \"" << key << "\"";
            // The key is itself the English base text, so its placeholders are the ones the
            // translation has to keep.
            std::vector<std::string> wanted = Placeholders(key), kept = Placeholders(*text);
            // Both lists are sorted because a translation may change the order, as from "%1 of %2"
            // to "%2 ... %1". A placeholder that occurs twice must still occur twice.
            std::sort(wanted.begin(), wanted.end());
            std::sort(kept.begin(), kept.end());
            EXPECT_EQ(kept, wanted) << key << " = " << *text;
            // Every drop-down item ends in a bar, so equal counts of bars mean equal counts of
            // items.
            EXPECT_EQ(std::count(text->begin(), text->end(), '|'), std::count(key.begin(), key.end(), '|')) << key;
        }
        // The check in the other direction: a key that is misspelled, or left over from a changed
        // base text, passes the loop above unnoticed and is found only here.
        const IniFile english = IniFile::Parse(ReadText(kShipped + "English.ini"));
        for (const auto& [key, text] : Lines(kShipped + offer.file))
            EXPECT_TRUE(english.Find("Language", key)) << "\"" << key << "\" is no base text";
    }
}

// The message the program shows through each language: a placeholder the
// program fills in is there to fill.
TEST(ShippedLanguages, MessagesComeOutTranslatedWithTheirPlaceholder)
{
    TempDir dir;
    for (const char* file : {"English.ini", "German.ini", "SimplifiedChinese.ini"}) {
        dir.Write("languages/" + std::string(file), ReadText(kShipped + file));
        // The list file is rewritten in each round to make the next language current. Both files
        // must be in place before the translator is built, because it takes its language when it
        // is constructed.
        dir.Write("languages/language.ini", std::string("[Language]\r\nCurrent=") + file + "\r\n");
        const TMultiLang lang(dir / "languages/language.ini", DefaultMessageTable());
        // "NewVersionFound" is a key of the message table, so this goes through the base text to
        // the language file. The "$version" must come out unfilled, since the program replaces it
        // later.
        EXPECT_NE(lang.Translate("NewVersionFound").find("$version"), std::string::npos) << file;
        // A missing translation would give the key back, so a differing result proves that the
        // line was found.
        EXPECT_NE(lang.Translate("Save_Project"), "Save_Project") << file;
    }
}

TEST(LanguageFile, ProblemsAreNamed)
{
    TempDir dir;
    // Writing a file below it creates the directory that the case named "folder" needs.
    dir.Write("folder/x", "");
    const struct {
        const char* name;
        const char* text; // nullptr: no file
        // Empty when the file has no problem.
        const char* problem;
    } cases[] = {
        {"fine.ini", "\xEF\xBB\xBF[Language]\r\n; a comment\r\n&File=&Datei\r\n[Other]\r\nno equals\r\n", ""},
        {"missing.ini", nullptr, "is missing"},
        {"folder", nullptr, "is a folder, not a language file"},
        {"gbk.ini", "[Language]\r\nFile=\xCE\xC4\xBC\xFE\r\n", "line 2 is not UTF-8 text"},
        {"nosection.ini", "File=Datei\r\n", "has no [Language] section"},
        {"empty.ini", "[Language]\r\n\r\n", "has no translations in its [Language] section"},
        {"noequals.ini", "[language]\r\nFile=Datei\r\nEdit Bearbeiten\r\n", "line 3 has no \"=\""},
        {"dropped.ini", "[Language]\r\nNewer version ($version) was found=Neue Version gefunden\r\n",
         "line 2: the translation drops \"$version\""},
        {"dropped2.ini", "[Language]\r\n%1 of %2=%1 von\r\n", "line 2: the translation drops \"%2\""},
        {"reordered.ini", "[Language]\r\n%1 of %2 ($n)=($n) %2 中的 %1\r\n", ""},
        {"items.ini", "[Language]\r\nNone|Fast|=Keine|Schnell|Extra|\r\n",
         "line 2: the translation has another number of \"|\" than its base text"},
        // Only the first section of the name is read; a second one is never broken.
        {"second.ini", "[Language]\r\nA=B\r\n[Language]\r\nbroken\r\n", ""},
    };
    for (const auto& c : cases) {
        // The two cases without text write nothing, so "missing.ini" stays absent and "folder"
        // stays a directory.
        if (c.text)
            dir.Write(c.name, c.text);
        EXPECT_EQ(LanguageFileProblem(dir / c.name), c.problem) << c.name;
    }
}

TEST(Placeholders, DollarNamesAndPercentNumbers)
{
    // Digits are taken as far as they go, so "%22" is one placeholder and not "%2" followed by
    // "2". The "%" after 100 and the "$" before a space have no name or number and do not count.
    // Underscores and digits belong to a name, while the full stop after "$_x1" ends it.
    EXPECT_EQ(Placeholders("Version $version, %1 of %22; 100% $ $_x1."),
              (std::vector<std::string> {"$version", "%1", "%22", "$_x1"}));
    EXPECT_TRUE(Placeholders("no placeholders").empty());
}

// A languages folder of a test's own.
class Languages : public ::testing::Test {
protected:
    TempDir dir;
    std::string List() const { return dir / "languages/language.ini"; }
    // Writes the list and three sound language files, so a test that damages or replaces one of
    // them must do so after this call. The list's order fixes the positions used below: English is
    // languages[0] and German is languages[1]. The current name is written as given and need not
    // be one of the three.
    void WriteList(const std::string& current)
    {
        dir.Write("languages/language.ini",
                  "[Language]\r\nCurrent=" + current +
                      "\r\n\r\n[list]\r\nEnglish.ini=English\r\nGerman.ini=Deutsch\r\n"
                      "SimplifiedChinese.ini=\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87\r\n\r\n");
        dir.Write("languages/English.ini", "[Language]\r\nFile=File\r\n");
        dir.Write("languages/German.ini", "[Language]\r\nFile=Datei\r\n");
        dir.Write("languages/SimplifiedChinese.ini", "[Language]\r\nFile=\xE6\x96\x87\xE4\xBB\xB6\r\n");
    }
};

TEST_F(Languages, FindsALanguageByFileOrShownNameInAnyCase)
{
    WriteList("English.ini");
    const LanguageFolder folder = InspectLanguages(List());
    ASSERT_TRUE(folder.problems.empty());
    // A name matches the whole file name, the file name without its extension, or the shown name,
    // with outer spaces ignored. "Deutsch.ini" joins a shown name to an extension and so matches
    // nothing, and neither does the mere beginning "Germ".
    const struct {
        const char* name;
        const char* file; // nullptr: none
    } cases[] = {{"German.ini", "German.ini"},
                 {"german", "German.ini"},
                 {"DEUTSCH", "German.ini"},
                 {" Deutsch ", "German.ini"},
                 {"\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87", "SimplifiedChinese.ini"},
                 {"Deutsch.ini", nullptr},
                 {"Germ", nullptr},
                 {"", nullptr}};
    for (const auto& c : cases) {
        const LanguageOffer* offer = FindLanguage(folder.languages, c.name);
        // Null on either side becomes "(none)", so a language that is not found compares as
        // ordinary text.
        EXPECT_EQ(offer ? offer->file : "(none)", c.file ? c.file : "(none)") << c.name;
    }
}

// The choice is the user's own: the program folder (read-only when
// installed) is not written, and another user keeps the folder's default.
TEST_F(Languages, ChoosingIsKeptPerUserAndTheTranslatorFollowsAtItsNextStart)
{
    WriteList("English.ini");
    // Neither this file nor its folders exist yet; ChooseLanguage has to create them.
    const std::string choices = dir / "config/folivo/language.ini";
    const std::string listBefore = ReadText(List());
    // With no choices file yet, UserLanguage has nothing to offer, so the list's own Current
    // applies.
    const LanguageFolder folder = InspectLanguages(List(), UserLanguage(choices));
    ASSERT_TRUE(folder.languages[0].current);
    EXPECT_FALSE(folder.currentIsUsers);
    // Dereferencing is fine here because WriteList has put "Deutsch" into the list.
    ChooseLanguage(folder, *FindLanguage(folder.languages, "Deutsch"), choices);
    EXPECT_EQ(ReadText(List()), listBefore);
    EXPECT_EQ(UserLanguage(choices), "German.ini");

    const TMultiLang mine = ProgramTranslator(dir.Folder(), choices);
    EXPECT_EQ(mine.GetCurrentLanguage(), "German.ini");
    EXPECT_EQ(mine.Translate("File"), "Datei");
    EXPECT_EQ(mine.CurrentLanguagePath(), dir / "languages/German.ini");
    // The same folder is inspected again, now with the stored choice: the current mark moves from
    // English at 0 to German at 1, though the list file still names English.
    const LanguageFolder seen = InspectLanguages(List(), UserLanguage(choices));
    EXPECT_TRUE(seen.languages[1].current && !seen.languages[0].current);
    EXPECT_TRUE(seen.currentIsUsers);

    // A choices path that was never written stands for another user, who gets the English text of
    // the list's default.
    const TMultiLang others = ProgramTranslator(dir.Folder(), dir / "other/folivo/language.ini");
    EXPECT_EQ(others.Translate("File"), "File");
}

// A choice whose file has gone from the folder gives way to the default; a
// choice that names a path outside the folder counts only by its name.
TEST_F(Languages, AUsersChoiceThatCannotServeGivesWayToTheDefault)
{
    // With German as the default, the fallback shows as "Datei", which differs from both the base
    // text "File" and the text "Evil" of the file outside.
    WriteList("German.ini");
    dir.Write("elsewhere/Evil.ini", "[Language]\r\nFile=Evil\r\n");
    // Klingon.ini is not in the folder. "../elsewhere/Evil.ini" is cut to Evil.ini, which the
    // languages folder does not have either, although the full path leads to a real file. The
    // empty choice names nothing.
    for (const char* choice : {"Klingon.ini", "../elsewhere/Evil.ini", ""}) {
        dir.Write("config/language.ini", std::string("[Language]\r\nCurrent=") + choice + "\r\n");
        const TMultiLang lang = ProgramTranslator(dir.Folder(), dir / "config/language.ini");
        EXPECT_EQ(lang.Translate("File"), "Datei") << choice;
        // The inspection must agree with the translator: a choice that has no effect is not
        // reported as the user's.
        EXPECT_FALSE(InspectLanguages(List(), UserLanguage(dir / "config/language.ini")).currentIsUsers) << choice;
    }
}

TEST_F(Languages, AChoicesFileThatCannotBeWrittenIsSaid)
{
    WriteList("English.ini");
    // A plain file takes the name config, so the folder config/folivo cannot be created, whatever
    // rights the account running the test has.
    dir.Write("config", "a file where the folder should be");
    const LanguageFolder folder = InspectLanguages(List());
    EXPECT_THROW(ChooseLanguage(folder, folder.languages[1], dir / "config/folivo/language.ini"), IoError);
}

TEST_F(Languages, ABrokenLanguageIsNamedAndNeverChosen)
{
    WriteList("English.ini");
    dir.Write("languages/German.ini", "[Language]\r\nFile Datei\r\n");
    const LanguageFolder folder = InspectLanguages(List());
    // There is just one problem, since the current language, English, still works; the note about
    // falling back to base texts is not added.
    ASSERT_EQ(folder.problems.size(), 1u);
    // The slash binds tighter than the plus, so the path is put together first and the quotes are
    // added around it.
    EXPECT_EQ(folder.problems[0], "\"" + dir / "languages/German.ini" + "\" line 2 has no \"=\"");
    EXPECT_EQ(folder.languages[1].problem, "line 2 has no \"=\"");
    const std::string before = ReadText(List());
    // The refusal must come before anything is written: the list stays as it was, and no choices
    // file appears.
    EXPECT_THROW(ChooseLanguage(folder, folder.languages[1], dir / "config/language.ini"), Error);
    EXPECT_EQ(ReadText(List()), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "config/language.ini"));
}

// Whatever is wrong, the translator gives the base texts; the inspection says
// why, naming the file.
TEST_F(Languages, AFolderThatCannotServeIsNamedAndTheProgramsFallBackToEnglish)
{
    // Ends the problems that leave the programs without a usable current language.
    const std::string englishNote = "; the programs show their English base texts";
    {
        // WriteList has not run yet, so there is no list file. The blocks share one folder and
        // build on each other, so their order matters.
        const LanguageFolder folder = InspectLanguages(List());
        ASSERT_EQ(folder.problems.size(), 1u);
        EXPECT_EQ(folder.problems[0], "No language list \"" + List() + "\"" + englishNote);
        EXPECT_EQ(TMultiLang(List(), DefaultMessageTable()).Translate("File"), "File");
    }
    {
        WriteList("Klingon.ini");
        const LanguageFolder folder = InspectLanguages(List());
        // The first problem names the faulty file and the second its effect. The current file is
        // inspected although section list does not offer it.
        ASSERT_EQ(folder.problems.size(), 2u);
        EXPECT_EQ(folder.problems[0], "\"" + dir / "languages/Klingon.ini" + "\" is missing");
        EXPECT_EQ(folder.problems[1], "The current language \"Klingon.ini\" cannot serve" + englishNote);
        EXPECT_EQ(TMultiLang(List(), DefaultMessageTable()).Translate("File"), "File");
    }
    {
        WriteList("German.ini");
        // The length is given because the text starts with a NUL byte, at which a plain literal
        // would end: three bytes and the eight characters of " garbage" make 11.
        dir.Write("languages/German.ini", std::string("\x00\x01\xFF garbage", 11));
        const LanguageFolder folder = InspectLanguages(List());
        ASSERT_EQ(folder.problems.size(), 2u);
        EXPECT_EQ(folder.problems[1], "The current language \"German.ini\" cannot serve" + englishNote);
        EXPECT_EQ(TMultiLang(List(), DefaultMessageTable()).Translate("File"), "File");
    }
    {
        // An empty list and a missing Current are reported separately, hence two problems.
        dir.Write("languages/language.ini", "[Language]\r\n\r\n[list]\r\n");
        const LanguageFolder folder = InspectLanguages(List());
        ASSERT_EQ(folder.problems.size(), 2u);
        EXPECT_NE(folder.problems[0].find("offers no language"), std::string::npos);
        EXPECT_NE(folder.problems[1].find("names no current language"), std::string::npos);
    }
}

} // namespace
