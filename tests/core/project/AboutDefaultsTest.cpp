// The About texts a new project starts with: the vendor's until the author
// keeps their own, which then fill every new project.

#include "project/AboutDefaults.h"

#include "TempDir.h"
#include "io/Error.h"
#include "project/ProjectDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace folivo {
namespace {

using test::TempDir;

// Points the user's configuration folder at a test's own for its lifetime.
class UserConfig {
public:
    // The earlier value is copied into was_ before setenv runs, since the pointer getenv returns
    // may go stale once the environment changes.
    explicit UserConfig(const std::string& folder)
    {
        if (const char* was = std::getenv("XDG_CONFIG_HOME"))
            was_ = was;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~UserConfig()
    {
        // A variable that was not set and one that was set to an empty text are kept apart, so the
        // destructor puts back exactly the state it found.
        if (was_)
            ::setenv("XDG_CONFIG_HOME", was_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::optional<std::string> was_;
};

TEST(AboutDefaults, KeptDefaultsFillEveryNewProject)
{
    TempDir dir;
    // Declared after dir and so destroyed before it: the variable points elsewhere again before
    // the folder's own cleanup starts.
    UserConfig config(dir / "config");
    EXPECT_EQ(AboutDefaultsFile(), dir / "config/folivo/defaults.json");
    // Taken while no defaults file exists yet, so these records carry the vendor's texts, and the
    // four names listed below are the fields still equal to them.
    const ProjectRecords vendors = NewProjectRecords();
    EXPECT_EQ(vendors.About.Author(), VendorAboutDefaults().Author);
    EXPECT_EQ(VendorAboutFields(vendors.About), (std::vector<std::string> {"Author", "Website", "eMail", "Copyright"}));

    AboutInfo mine;
    mine.SetAuthor("Jürgen Ñandú");
    mine.SetHomePage("https://juergen.example/");
    mine.SetEMail("j@juergen.example");
    mine.SetCopyRight("(C) 2026 J.");
    // Set so that the empty Misc expected further down proves that saving leaves this field out.
    mine.SetMisc("not a default");
    SaveAboutDefaults(mine, AboutDefaultsFile());

    const ProjectRecords p = NewProjectRecords();
    EXPECT_EQ(p.About.Author(), "Jürgen Ñandú");
    EXPECT_EQ(p.About.HomePage(), "https://juergen.example/");
    EXPECT_EQ(p.About.EMail(), "j@juergen.example");
    EXPECT_EQ(p.About.CopyRight(), "(C) 2026 J.");
    EXPECT_EQ(p.About.Misc(), "");
    // 38 characters are 32 hex digits, four hyphens and the two braces.
    EXPECT_EQ(p.About.BookId().size(), 38u) << "each project its own ID";
    EXPECT_TRUE(VendorAboutFields(p.About).empty());
}

TEST(AboutDefaults, AFileThatCannotServeIsNamedAndNewProjectsTakeTheVendors)
{
    TempDir dir;
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"not json", "holds no About defaults"},
        {"{\"about\": [1]}", "holds no About defaults"},
        {"{\"about\": {\"author\": 7}}", "\"author\" is not a text"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Write("defaults.json", c.text);
        try {
            LoadAboutDefaults(path);
            // Reached when the load returns without an error, which would mean the broken text was
            // accepted.
            ADD_FAILURE() << c.text;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
    UserConfig config(dir / "config");
    // The same text that LoadAboutDefaults refuses above, now at the place where new projects
    // look: creating a project must go on without raising.
    dir.Write("config/folivo/defaults.json", "not json");
    EXPECT_EQ(NewProjectRecords().About.Author(), VendorAboutDefaults().Author);
    // A field the file leaves out is left empty: the author cleared it.
    dir.Write("config/folivo/defaults.json", "{\"about\": {\"author\": \"Me\"}}");
    EXPECT_EQ(LoadAboutDefaults(AboutDefaultsFile()), (AboutDefaults {"Me", "", "", ""}));
}

TEST(AboutDefaults, AFolderThatCannotBeMadeIsSaid)
{
    TempDir dir;
    // A plain file takes the name config, so the folders config/folivo cannot be created below it.
    dir.Write("config", "a file where the folder should be");
    EXPECT_THROW(SaveAboutDefaults(AboutInfo {}, dir / "config/folivo/defaults.json"), IoError);
}

} // namespace
} // namespace folivo
