/*
 * Checks how IniFile parses, looks up, changes and writes ini text, mostly in memory: Parse takes
 * a string, Find, ReadString, HasSection and SectionValues query the result, WriteString changes
 * it, and ToText gives the exact bytes to compare. Several tests parse ToText's result again,
 * because a stored pair must survive the way through text and a second write must equal the first.
 * The last two tests go to disk with Load and Save, each inside a TempDir of its own.
 */
#include "localization/IniFile.h"

#include "io/Error.h"

#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace folivo;
using namespace std::string_literals;
using folivo::test::ReadText;
using folivo::test::TempDir;

namespace {

TEST(IniFile, WritesBackSectionsWithCrLfAndOneEmptyLineDroppingCommentsAndBlankLines)
{
    // The input mixes LF, CR LF and a lone CR. The lone CR after the indented comment must end
    // that line, or "no equals sign here" would be dropped as part of the comment. The last header
    // has no line end at all and still counts.
    const std::string input = "; heading comment\n"
                              "stray=outside any section\n"
                              "[Language]\n"
                              "   Hello   =   Bonjour  \r\n"
                              "\n"
                              "\t; indented comment\r"
                              "no equals sign here\n"
                              "a = b = c\n"
                              "[list]\r\n"
                              "\r\n"
                              "[Empty]";
    // "a = b = c" splits at its first equals sign into "a" and "b = c", so only the spaces around
    // that first sign go. A section without lines still gets its closing empty line.
    const std::string expected = "[Language]\r\n"
                                 "Hello=Bonjour\r\n"
                                 "no equals sign here\r\n"
                                 "a=b = c\r\n"
                                 "\r\n"
                                 "[list]\r\n"
                                 "\r\n"
                                 "[Empty]\r\n"
                                 "\r\n";
    IniFile ini = IniFile::Parse(input);
    EXPECT_EQ(ini.ToText(), expected);
    // The empty line that closes each section has to be dropped again on parsing; otherwise every
    // load and save would add one more.
    EXPECT_EQ(IniFile::Parse(expected).ToText(), expected) << "writing back is stable";
    EXPECT_EQ(IniFile().ToText(), "");
}

TEST(IniFile, LookupIgnoresCaseAndTheFirstMatchWins)
{
    IniFile ini = IniFile::Parse("[Language]\n"
                                 "Save=first\n"
                                 "SAVE=second\n"
                                 "[LANGUAGE]\n"
                                 "Other=in the repeated section\n"
                                 "[list]\n"
                                 "x=1\n");
    EXPECT_EQ(ini.Find("language", "save"), "first");
    EXPECT_EQ(ini.Find("LaNgUaGe", "SaVe"), "first");
    // The search stops at the first section whose name matches, even when that section lacks the
    // key.
    EXPECT_EQ(ini.Find("Language", "Other"), std::nullopt) << "a repeated section is never searched";
    EXPECT_EQ(ini.Find("Language", "Sav"), std::nullopt);
    EXPECT_EQ(ini.Find("nope", "x"), std::nullopt);
    // ReadString is Find with a default: the fallback comes back only because section list exists
    // without the key "missing".
    EXPECT_EQ(ini.ReadString("list", "missing", "fallback"), "fallback");
    EXPECT_EQ(ini.ReadString("list", "X"), "1");
    EXPECT_TRUE(ini.HasSection("LIST"));
    EXPECT_FALSE(ini.HasSection("lis"));
}

TEST(IniFile, SplitsAtTheFirstEqualsSignAndLinesWithoutOneMatchNothing)
{
    IniFile ini = IniFile::Parse("[s]\n"
                                 "url = http://x/?a=1&b=2\n"
                                 "=empty key\n"
                                 "empty value=\n"
                                 "bare line\n");
    EXPECT_EQ(ini.Find("s", "url"), "http://x/?a=1&b=2");
    // An empty key can be read from a file, although WriteString refuses to store one.
    EXPECT_EQ(ini.Find("s", ""), "empty key");
    // A key with nothing after the sign gives an empty string, not nullopt, so a caller can tell
    // an empty value from an absent key.
    EXPECT_EQ(ini.Find("s", "empty value"), "");
    EXPECT_EQ(ini.Find("s", "bare line"), std::nullopt);
    EXPECT_EQ(ini.Find("s", "bare"), std::nullopt);
    // Lines come back rejoined, without the spaces around the first equals sign. "bare line" is
    // left out here, while ToText would keep such a line.
    EXPECT_EQ(ini.SectionValues("s"),
              (std::vector<std::string> {"url=http://x/?a=1&b=2", "=empty key", "empty value="}));
}

TEST(IniFile, WritingReplacesInPlaceOrAppendsToTheSectionOrAddsTheSectionAtTheEnd)
{
    IniFile ini = IniFile::Parse("[A]\r\none=1\r\nTwo=2\r\n[B]\r\nx=y\r\n");
    ini.WriteString("a", "TWO", "deux"); // in place; the line keeps its key's spelling
    ini.WriteString("A", "three", "3"); // end of its section, not of the file
    ini.WriteString("New", "k", "v"); // new section at the end
    // The spaces show up in ToText below; they would be trimmed only when that text is parsed
    // again.
    ini.WriteString("b", "x", "  spaced  "); // values are kept as given until read back
    EXPECT_EQ(ini.ToText(), "[A]\r\none=1\r\nTwo=deux\r\nthree=3\r\n\r\n"
                            "[B]\r\nx=  spaced  \r\n\r\n"
                            "[New]\r\nk=v\r\n\r\n");
    EXPECT_EQ(ini.Find("A", "two"), "deux");
    EXPECT_EQ(ini.Find("new", "K"), "v");
}

TEST(IniFile, WritingGoesToTheFirstOfRepeatedKeysAndSections)
{
    // K=2 and the second section must stay untouched. Since Find also takes the first match, the
    // pair that is written is the one that is read back.
    IniFile ini = IniFile::Parse("[S]\nk=1\nK=2\n[s]\nk=3\n");
    ini.WriteString("S", "k", "new");
    EXPECT_EQ(ini.ToText(), "[S]\r\nk=new\r\nK=2\r\n\r\n[s]\r\nk=3\r\n\r\n");
}

TEST(IniFile, RefusesKeysAndValuesThatWouldNotReadBack)
{
    struct Case {
        std::string key;
        std::string value;
        bool storable;
    };
    // Each refused key would be read as something else: "a=b" would split at its own sign, ";
    // comment" would be dropped, "[section]" would open a section, and a padded key would lose its
    // spaces. The s suffix keeps the NUL bytes: "a\0b"s has three characters, while the plain
    // literal would end after "a".
    const Case cases[] = {
        {"plain key", "value", true}, {"caf\xC3\xA9", "\xE6\x96\x87", true},
        {"a\0b"s, "c\0d"s, true},     {"", "v", false},
        {"a=b", "v", false},          {"two\r\nlines", "v", false},
        {"lf\nonly", "v", false},     {" padded", "v", false},
        {"tab\t", "v", false},        {"; comment", "v", false},
        {"[section]", "v", false},    {"k", "line\nbreak", false},
        {"k", "cr\rbreak", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        IniFile ini;
        if (c.storable) {
            ini.WriteString("S", c.key, c.value);
            // Find runs on the parsed text, not on ini itself, to prove that the pair survives
            // being written out.
            IniFile back = IniFile::Parse(ini.ToText());
            EXPECT_EQ(back.Find("S", c.key), c.value);
        } else {
            EXPECT_THROW(ini.WriteString("S", c.key, c.value), Error);
            EXPECT_EQ(ini.ToText(), "") << "a refused write changes nothing";
        }
    }
    IniFile ini;
    EXPECT_THROW(ini.WriteString("bad\nsection", "k", "v"), Error);
}

// Damaged or hostile files never crash: each reads as something defined.
TEST(IniFile, BadInputReadsAsSomethingDefined)
{
    // 1 << 20 is 1,048,576 characters, so the line built from key, sign and value below is
    // 2,097,153 characters long.
    const std::string longKey(1 << 20, 'k');
    struct Case {
        const char* name;
        std::string text;
        const char* section;
        std::string key;
        std::optional<std::string> value;
    };
    // Only a line that is wholly enclosed in brackets opens a section. "[]" names the empty
    // section, so k is found under "", and "[[s]]" loses just its outer pair. "[s" and "[s] x"
    // open nothing, which leaves k=v outside any section, where it is dropped. "====" splits at
    // its first sign into an empty key and "===".
    const Case cases[] = {
        {"empty", "", "s", "k", std::nullopt},
        {"no sections", "k=v\nother=w\n", "", "k", std::nullopt},
        {"brackets only", "[\n]\n[]\nk=v\n", "", "k", "v"},
        {"unclosed header", "[s\nk=v\n", "s", "k", std::nullopt},
        {"header with text after", "[s] x\nk=v\n", "s", "k", std::nullopt},
        {"nested brackets", "[[s]]\nk=v\n", "[s]", "k", "v"},
        {"NUL bytes kept", "[s]\nk=a\0b\n"s, "s", "k", "a\0b"s},
        {"NUL in key", "[s]\nk\0y=v\n"s, "s", "k\0y"s, "v"},
        {"lone CRs", "[s]\rk=v\rj=w\r", "s", "j", "w"},
        {"very long line", "[s]\n" + longKey + "=" + longKey + "\n", "s", longKey, longKey},
        {"only equals signs", "[s]\n====\n", "s", "", "==="},
        {"binary garbage", "\xFF\xFE[\x01\x02]\x80=\x9F\n[s]\n\xC3=\xC3\xA9\xFF\n", "s", "\xC3", "\xC3\xA9\xFF"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
        {"header line too short", "]\n[\n", "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = IniFile::Parse(c.text);
        EXPECT_EQ(ini.Find(c.section, c.key), c.value);
        const std::string written = ini.ToText();
        // The comparison is between two writes, not with the input, because parsing may drop lines
        // of a damaged text.
        EXPECT_EQ(IniFile::Parse(written).ToText(), written) << "what is written reads back the same";
    }
}

TEST(IniFile, LoadTreatsAMissingFileAsEmptyAndRefusesAnUnreadableOne)
{
    TempDir dir;
    EXPECT_EQ(IniFile::Load(dir / "missing.ini").ToText(), "");
    // A folder of that name exists but cannot be read as a file, so Load must throw instead of
    // giving the empty result of a missing file.
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_THROW(IniFile::Load(dir / "folder.ini"), IoError);
    const std::string path = dir.Write("a.ini", "[s]\nk=v\n");
    EXPECT_EQ(IniFile::Load(path).Find("S", "K"), "v");
}

TEST(IniFile, SaveReplacesTheFileWholeWithNothingLeftBeside)
{
    TempDir dir;
    const std::string path = dir.Write("a.ini", "; old\n[s]\nk=v\n");
    IniFile ini = IniFile::Load(path);
    ini.WriteString("s", "k", "new");
    ini.Save(path);
    EXPECT_EQ(ReadText(path), "[s]\r\nk=new\r\n\r\n");
    // A single directory entry proves that no temporary or backup file stays next to a.ini.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // A folder that does not exist: the save fails loudly.
    EXPECT_THROW(ini.Save(dir / "no/such/folder/a.ini"), IoError);
}

} // namespace
