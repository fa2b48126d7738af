// The reader's own texts (its menus, buttons and status lines) are base texts
// of the English language file, so every shipped language translates them;
// a reader text added without a line there shows here.

#include "localization/IniFile.h"

#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

using namespace folivo;
using folivo::test::ReadText;

namespace {

TEST(ReaderLanguage, EveryTextOfTheReaderIsABaseTextOfTheEnglishFile)
{
    const IniFile english =
        IniFile::Parse(ReadText(std::string(FOLIVO_SOURCE_DIR) + "/data/program/languages/English.ini"));
    // The reader asks for its texts as Tr("...") in its window and as
    // texts.Text("...") in its panels.
    const std::regex asked(R"re((?:\bTr|\.Text)\("([^"\\]*)"\))re");
    size_t found = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(FOLIVO_SOURCE_DIR) + "/src/viewer")) {
        if (entry.path().extension() != ".cpp")
            continue;
        const std::string source = ReadText(entry.path().string());
        for (std::sregex_iterator m(source.begin(), source.end(), asked), end; m != end; ++m, ++found)
            EXPECT_TRUE(english.Find("Language", (*m)[1].str())) << entry.path().filename() << ": " << (*m)[1];
    }
    EXPECT_GT(found, 10u);
}

} // namespace
