#include "localization/MessageTable.h"

#include "io/Paths.h"
#include "localization/IniFile.h"
#include "localization/MultiLang.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <set>

using namespace folivo;
using folivo::test::ReadText;
using folivo::test::TempDir;

namespace {

std::string BaseText(const std::string& line) { return line.substr(line.find('=') + 1); }

TEST(MessageTable, HoldsTheMessagesInTheirFixedOrder)
{
    const std::vector<std::string>& table = DefaultMessageTable();
    ASSERT_EQ(table.size(), 34u);
    EXPECT_EQ(table.front(), "MSG_PAGE_TOC=TOC");
    EXPECT_EQ(table[11], "Save1=Saving...");
    EXPECT_EQ(table[21], "NewVersionFound=Newer version ($version) was found, do you want to download?");
    EXPECT_EQ(table[24], "Complie_OK=The ebook is generated successfully, would you like open it for reading now?");
    EXPECT_EQ(table.back(), "path=Path");
    std::set<std::string> keys;
    for (const std::string& line : table) {
        ASSERT_NE(line.find('='), std::string::npos) << line;
        EXPECT_TRUE(keys.insert(LowerAscii(line.substr(0, line.find('=')))).second) << "repeated key in " << line;
        EXPECT_TRUE(IniFile::IsStorableKey(BaseText(line))) << "a template could not hold " << line;
    }
}

// The shipped English file is a template: every base text of the table maps
// to itself, so a change to the table without a new template shows here.
// Saving the table into it adds no line. (The windows' texts in it are
// checked by the desktop program's tests.) Beyond the table it names the
// start column, whose key "start" has no table line of its own.
TEST(ShippedLanguageFiles, EnglishIsTheTemplateOfTheMessageTable)
{
    const std::string shipped = std::string(FOLIVO_SOURCE_DIR) + "/data/program/languages/";
    TempDir dir;
    dir.Write("language.ini", "[Language]\r\nCurrent=English.ini\r\n");
    dir.Write("English.ini", ReadText(shipped + "English.ini"));
    TMultiLang(dir / "language.ini", DefaultMessageTable()).SaveForm({});
    EXPECT_EQ(IniFile::Parse(ReadText(shipped + "English.ini")).SectionValues("Language"),
              IniFile::Parse(ReadText(dir / "English.ini")).SectionValues("Language"));

    IniFile english = IniFile::Parse(ReadText(shipped + "English.ini"));
    for (const std::string& line : DefaultMessageTable())
        EXPECT_EQ(english.Find("Language", BaseText(line)), BaseText(line));
    EXPECT_EQ(TMultiLang(dir / "language.ini", DefaultMessageTable()).Translate("start"), "Start");
}

TEST(ShippedLanguageFiles, ListFileNamesEnglishAsCurrentAndAvailable)
{
    const std::string shipped = std::string(FOLIVO_SOURCE_DIR) + "/data/program/languages/";
    EXPECT_EQ(ReadText(shipped + "language.ini"),
              "[Language]\r\nCurrent=English.ini\r\n\r\n[list]\r\nEnglish.ini=English\r\nGerman.ini=Deutsch\r\n"
              "SimplifiedChinese.ini=\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87\r\n\r\n"
              "[locale]\r\nEnglish.ini=en\r\nGerman.ini=de\r\nSimplifiedChinese.ini=zh_CN\r\n\r\n");
}

// The build lays out the program folder: the list file and every file it lists.
TEST(ShippedLanguageFiles, ProgramFolderHoldsTheListAndItsLanguageFiles)
{
    const std::string languages = std::string(FOLIVO_PROGRAM_DIR) + "languages/";
    TMultiLang lang(languages + "language.ini", DefaultMessageTable());
    ASSERT_EQ(lang.CurrentLanguagePath(), languages + "English.ini");
    EXPECT_TRUE(FileExists(lang.CurrentLanguagePath()));
    const std::vector<std::string> list = lang.GetLanguageList();
    ASSERT_FALSE(list.empty());
    for (const std::string& line : list)
        EXPECT_TRUE(FileExists(languages + line.substr(0, line.find('=')))) << line;
    EXPECT_EQ(lang.Translate("Complie_OK"),
              "The ebook is generated successfully, would you like open it for reading now?");
}

} // namespace
