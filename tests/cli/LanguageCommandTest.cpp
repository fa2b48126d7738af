// folivo-cli language, run from a program folder of the test's own (a copy
// of the built program beside a languages folder) with a configuration
// folder of its own, where the user's choice is written.

#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

using folivo::test::ReadText;
using folivo::test::TempDir;

namespace {

// Gives each test a program folder and a configuration folder of its own, so that a test may
// damage the language files or store a choice without touching the build tree or the settings of
// whoever runs it.
class LanguageCommand : public ::testing::Test {
protected:
    TempDir dir;
    // Both are overwritten by each Run, so a test must check them before it runs the command
    // again.
    std::string out, err;

    void SetUp() override
    {
        std::filesystem::create_directories(dir / "program");
        // The program is copied rather than run in place because it looks for the languages folder
        // beside itself.
        std::filesystem::copy_file(FOLIVO_PROGRAM_DIR "folivo-cli", dir / "program/folivo-cli");
        std::filesystem::copy(FOLIVO_SOURCE_DIR "/data/program/languages", dir / "program/languages");
    }
    std::string Languages(const std::string& name) const { return dir / ("program/languages/" + name); }

    // Runs the language command through the shell and returns its exit status, or -1 when it did
    // not exit normally, for example after a signal. The arguments are pasted in unquoted, so an
    // empty string gives the bare command and a name with spaces would need quotes of its own.
    // XDG_CONFIG_HOME points the user's settings into the test folder.
    int Run(const std::string& args)
    {
        const std::string command = "XDG_CONFIG_HOME='" + (dir / "config") + "' '" + (dir / "program/folivo-cli") +
                                    "' language " + args + " >'" + (dir / "out") + "' 2>'" + (dir / "err") + "'";
        // system returns once the command has ended, so both output files are complete when they
        // are read.
        const int status = std::system(command.c_str());
        out = ReadText(dir / "out");
        err = ReadText(dir / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(LanguageCommand, ListsTheLanguagesAndSetsOneByEitherName)
{
    ASSERT_EQ(Run(""), 0) << err;
    // The names line up behind the longest file name: SimplifiedChinese.ini has 21 characters plus
    // two spaces, so English.ini with 11 is followed by 12. The star marks the current language,
    // which is English as long as no choice is stored.
    EXPECT_EQ(out, "* English.ini            English\n"
                   "  German.ini             Deutsch\n"
                   "  SimplifiedChinese.ini  \xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87\n");
    EXPECT_EQ(err, "");

    // The program folder is left as it was (installed, it is not the
    // user's to write); the choice is the user's own.
    const std::string list = ReadText(Languages("language.ini"));
    // Matches the language's own name in other capitals; further down, "simplifiedchinese" matches
    // the file name without its ending.
    ASSERT_EQ(Run("deutsch"), 0) << err;
    EXPECT_EQ(out, "Language set to Deutsch (German.ini) for you, in \"" + (dir / "config/folivo/language.ini") +
                       "\": the desktop program starts in it and books you build from now on carry it.\n");
    EXPECT_EQ(ReadText(Languages("language.ini")), list);
    EXPECT_NE(ReadText(dir / "config/folivo/language.ini").find("Current=German.ini\r\n"), std::string::npos);
    // A separate run has to show the star at German, which proves that the stored choice is read
    // back and wins over the program's list.
    ASSERT_EQ(Run(""), 0) << err;
    EXPECT_NE(out.find("* German.ini"), std::string::npos) << out;
    ASSERT_EQ(Run("simplifiedchinese"), 0) << err;
    ASSERT_EQ(Run(""), 0) << err;
    EXPECT_NE(out.find("* SimplifiedChinese.ini"), std::string::npos) << out;
}

TEST_F(LanguageCommand, AnUnknownNameIsWrongUsageAndChangesNothing)
{
    EXPECT_EQ(Run("Klingon"), 2);
    EXPECT_EQ(err, "folivo-cli: no language \"Klingon\" in \"" + Languages("language.ini") +
                       "\"; it offers English (English.ini), Deutsch (German.ini), "
                       "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87 (SimplifiedChinese.ini)\n");
    // One letter short of Deutsch, which is near enough for a suggestion; Klingon above gets none,
    // and its message is compared to the very end.
    EXPECT_EQ(Run("deutch"), 2);
    EXPECT_TRUE(err.ends_with(" (SimplifiedChinese.ini); did you mean Deutsch?\n")) << err;
    // The folder is created only with a valid choice, so its absence shows that nothing was
    // stored.
    EXPECT_FALSE(std::filesystem::exists(dir / "config"));
}

TEST_F(LanguageCommand, NamesWhatIsWrongAndFailsWithoutChoosingABrokenFile)
{
    dir.Write("program/languages/German.ini", "[Language]\r\n&File=&Datei\r\nNewer version ($version)=Neu\r\n");
    // The listing is still printed in full with the fault beside the language, but the status is
    // 1, so scripts can use the bare command as a check.
    EXPECT_EQ(Run(""), 1);
    EXPECT_NE(out.find("  German.ini             Deutsch  (broken: line 3: the translation drops \"$version\")\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(err, "folivo-cli: \"" + Languages("German.ini") + "\" line 3: the translation drops \"$version\"\n");

    EXPECT_EQ(Run("German"), 1);
    EXPECT_EQ(err, "folivo-cli: Cannot choose Deutsch: \"" + Languages("German.ini") +
                       "\" line 3: the translation drops \"$version\"\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "config"));

    // Without the folder there is nothing to list, so the output stays empty and the message goes
    // to the error output.
    std::filesystem::remove_all(dir / "program/languages");
    EXPECT_EQ(Run(""), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "folivo-cli: No language list \"" + Languages("language.ini") +
                       "\"; the programs show their English base texts\n");
}

} // namespace
