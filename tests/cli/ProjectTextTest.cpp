/*
 * Moves projects between the binary project file and the JSON text with export and import, and
 * checks that nothing is lost on the way. Most tests go once around and compare the resulting
 * project file byte for byte with the one they started from. Others import the first JSON format,
 * a moved folder or a project converted from the old XML form. The last one damages a good export
 * in one place at a time and expects an error that names the field, with the target file left
 * alone.
 */
#include "CliFixture.h"

namespace folivo {
namespace {

class ProjectText : public test::CliFixture {
protected:
    // The project is given values that are easy to lose in a text form: a title beyond ASCII, a
    // text with a line break, a table of contents and a rule that excludes a folder. With mere
    // defaults, a dropped field could go unnoticed.
    void SetUp() override
    {
        CliFixture::SetUp();
        ASSERT_EQ(Run({"new", source, "-o", project, "--output", book, "--auto-toc", "--title", "Caf\xC3\xA9", "--misc",
                       "two\nlines", "--allow-print"})
                      .status,
                  0);
        ASSERT_EQ(Run({"files", project, "exclude", "pictures"}).status, 0);
        // Sets just the path; the file comes into being when a test exports to it.
        json = dir / "book.json";
    }
    std::string json;
};

TEST_F(ProjectText, ImportOfAnExportIsTheSameProjectFile)
{
    test::CliResult r = Run({"export", project, "-o", json});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = test::ReadText(json);
    EXPECT_EQ(text.find(dir.Path()), std::string::npos) << "paths below the JSON file are relative:\n" << text;
    // The folder is written relative to the JSON file, with "./" in front and a slash at the end.
    EXPECT_NE(text.find("\"folder\": \"./book/\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"format\": 2,"), std::string::npos);

    const std::string copy = dir / "copy.ebp";
    r = Run({"import", json, "-o", copy});
    ASSERT_EQ(r.status, 0) << r.err;
    // Comparing the files' bytes covers every stored field, including those that get does not
    // print.
    EXPECT_EQ(test::ReadText(copy), test::ReadText(project));

    // The book builds straight from the JSON form, as from the project.
    r = Run({"build", json, "--stub", stub});
    EXPECT_EQ(r.status, 0) << r.err;
    // The excluded Pictures folder is not counted, so the file choice has survived the JSON form
    // too.
    EXPECT_NE(r.out.find("Built " + book + " (5 files"), std::string::npos) << r.out;
}

TEST_F(ProjectText, FormatOneTextStillImports)
{
    // Text written by the first format: stored names and units, trees with
    // ids, and no network choice (such books always loaded from the internet).
    const std::string older = dir.Write(
        "older.json",
        "\xEF\xBB\xBF{\"format\": 1, \"source\": {\"folder\": \"./book/\", \"startPage\": \"index.html\", "
        "\"output\": \"\", \"compressLevel\": 3, \"enableToc\": true, \"showToc\": false},\n"
        "\"viewer\": {\"title\": \"Old\", \"icon\": \"\", \"splash\": \"\", \"defaultTitle\": false, "
        "\"defaultIcon\": true, \"noSplash\": true, \"fullScreen\": false, \"screenCenter\": false, "
        "\"defaultSize\": true, \"defaultPos\": true, \"left\": 0, \"top\": 0, \"width\": 800, \"height\": 600},\n"
        "\"menu\": {\"allowPrint\": true, \"allowCopy\": false, \"allowViewSource\": false},\n"
        "\"about\": {\"author\": \"Ann\", \"bookId\": \"{id}\", \"homePage\": \"\", \"email\": \"\", "
        "\"copyright\": \"\", \"misc\": \"\", \"buildTimeValue\": 45000.5},\n"
        "\"files\": [{\"id\": 0, \"name\": \"eBook\", \"search\": null, \"include\": null, \"path\": null, "
        "\"start\": null, \"dir\": true, \"children\": [{\"id\": 1, \"name\": \"index.html\", \"search\": true, "
        "\"include\": true, \"path\": \"./book/index.html\", \"start\": true, \"dir\": false, \"children\": []}]}],\n"
        "\"toc\": [{\"id\": 0, \"title\": \"eBook\", \"path\": null, \"children\": [{\"id\": 1, \"title\": "
        "\"Start\", \"path\": \"index.html\", \"children\": []}]}]}\n");
    const std::string copy = dir / "older.ebp";
    const test::CliResult r = Run({"import", older, "-o", copy});
    ASSERT_EQ(r.status, 0) << r.err;
    // The old text has no network field, and its absence is read as true, whereas a new project
    // starts with false. Otherwise an old book would lose its remote content on import.
    EXPECT_EQ(Run({"get", copy, "allowNetwork"}).out, "true\n");
    // The old number 3 for compressLevel corresponds to the name "smallest".
    EXPECT_EQ(Run({"get", copy, "compression"}).out, "smallest\n");
    // The old value counts days from 30 December 1899: 45000 is 15 March 2023, and the half day
    // makes it noon.
    EXPECT_EQ(Run({"get", copy, "buildTime"}).out, "2023-03-15T12:00:00\n");
    // The old tree wraps everything in a root called eBook, which is not a file or folder of the
    // book; index.html is therefore listed at the top level.
    EXPECT_NE(Run({"files", copy, "--list"}).out.find("I S *    index.html"), std::string::npos);
    // Written back in the present format, with the set/get names and units.
    ASSERT_EQ(Run({"export", copy, "-o", json}).status, 0);
    const std::string text = test::ReadText(json);
    // The nested trees become flat lists. The contents entry under the old root gets level 1, and
    // the file path is given relative to the source folder instead of with "./book/" in front.
    for (const char* says : {"\"format\": 2,", "\"compression\": \"smallest\"", "\"allowNetwork\": true",
                             "\"buildTime\": \"2023-03-15T12:00:00\"",
                             "{\"path\": \"index.html\", \"include\": true, "
                             "\"search\": true, \"start\": true}",
                             "{\"level\": 1, \"title\": \"Start\", \"path\": \"index.html\"}"})
        EXPECT_NE(text.find(says), std::string::npos) << says << "\n" << text;
    // The ids of the old trees must not return, as the order and level of the entries now carry
    // the structure.
    EXPECT_EQ(text.find("\"id\""), std::string::npos) << text;
}

TEST_F(ProjectText, TheSampleBookRoundTrips)
{
    const std::string sample = dir / "sample.ebp";
    // Uses the sample book from the source tree, so the round trip is also tried on pages that
    // were not made up for this test.
    ASSERT_EQ(Run({"new", FOLIVO_SOURCE_DIR "/samples/book", "-o", sample, "--output", book, "--auto-toc", "--author",
                   "Ann", "--screen-center"})
                  .status,
              0);
    ASSERT_EQ(Run({"export", sample, "-o", json}).status, 0);
    ASSERT_EQ(Run({"import", json, "-o", dir / "back.ebp"}).status, 0);
    EXPECT_EQ(test::ReadText(dir / "back.ebp"), test::ReadText(sample));
}

TEST_F(ProjectText, TheProjectMovesWithItsFolder)
{
    // This output path lies outside the folder of the JSON file, so export has to write it in full
    // and the move must not change it.
    const std::string elsewhere = scratch / "Book";
    ASSERT_EQ(Run({"set", project, "output=" + elsewhere}).status, 0);
    ASSERT_EQ(Run({"export", project, "-o", json}).status, 0);
    const std::string moved = dir / "moved";
    std::filesystem::create_directories(moved);
    // The source folder and the JSON file move together and keep their position to each other. The
    // old folder is gone after this, so an import that still used the old path could not find the
    // files.
    std::filesystem::rename(source, moved + "/book");
    std::filesystem::rename(json, moved + "/book.json");
    const test::CliResult r = Run({"import", moved + "/book.json", "-o", moved + "/p.ebp"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The relative folder is resolved against the place of the JSON file at import, not against
    // the place where it was exported.
    EXPECT_EQ(Run({"get", moved + "/p.ebp", "folder"}).out, moved + "/book/\n");
    EXPECT_NE(Run({"files", moved + "/p.ebp", "--list"}).out.find("I S *    index.html"), std::string::npos);
    EXPECT_EQ(Run({"get", moved + "/p.ebp", "output"}).out, elsewhere + "\n") << "a path outside stays as it was";
}

TEST_F(ProjectText, AConvertedOldProjectRoundTrips)
{
    // An XML project in the old form. Its make_time counts days like the old JSON value, so
    // 36526.5 is noon on 1 January 2000, and its start page is written with capitals and a slash
    // to see it normalised.
    const std::string old = dir.Write(
        "old.ebp", "<ebook><user_settings><about><author>Ann</author><web_page>w</web_page><email>e</email>"
                   "<copy_right>c</copy_right><misc>m</misc><make_time>36526.5</make_time></about>"
                   "<ebookid>{id}</ebookid><home_dir>" +
                       source +
                       "/</home_dir><home_page>Chapter1/Intro.HTM</home_page>"
                       "<output_dir>" +
                       book +
                       "</output_dir><compresstype>1</compresstype>"
                       "<skin><title>Old</title><icon/><splash/><left>1</left><top>2</top><height>600</height>"
                       "<width>800</width><windowstyle>max</windowstyle></skin></user_settings>"
                       "<security><global><print_allow>true</print_allow><copy_allow>false</copy_allow>"
                       "<source_access>false</source_access></global></security></ebook>\r\n");
    const std::string converted = dir / "converted.ebp";
    ASSERT_EQ(Run({"convert", old, converted}).status, 0);
    // Exported from the old file itself or from its conversion: the same text.
    ASSERT_EQ(Run({"export", old, "-o", json}).status, 0);
    // Kept in memory because the next export writes to the same path and replaces this text.
    const std::string fromOld = test::ReadText(json);
    ASSERT_EQ(Run({"export", converted, "-o", json}).status, 0);
    EXPECT_EQ(test::ReadText(json), fromOld);
    // The stored name chapter1\intro.htm has one backslash. JSON doubles it, and the C++ literal
    // doubles it again, which gives four.
    EXPECT_NE(fromOld.find("\"startPage\": \"chapter1\\\\intro.htm\""), std::string::npos) << fromOld;
    ASSERT_EQ(Run({"import", json, "-o", dir / "back.ebp"}).status, 0);
    // Compared with the conversion and not with the XML file, since import writes the present
    // project form.
    EXPECT_EQ(test::ReadText(dir / "back.ebp"), test::ReadText(converted));
}

TEST_F(ProjectText, BadTextNamesTheFieldAndWritesNothing)
{
    ASSERT_EQ(Run({"export", project, "-o", json}).status, 0);
    const std::string good = test::ReadText(json);
    // Puts one change into a fresh copy of the good text and returns the path of bad.json, which
    // each case overwrites. Only the first match is replaced. A text that is not found would make
    // replace throw after the failed check, so the cases have to follow the exporter's spelling
    // and spacing exactly.
    auto edited = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return dir.Write("bad.json", text.replace(at, from.size(), to));
    };
    // Each case breaks one rule: unknown or missing fields, wrong types, values out of range, a
    // newer format, bad syntax. A width of 2000 is refused here, although set would clamp it to
    // 1024. The added "keep" rule goes in front of the existing one and is thus reported as
    // rules[0], and a row without its parent is an error at files[1]. The title of 256 letters is
    // one byte over the limit.
    const struct {
        std::string from, to, says;
    } cases[] = {
        {"\"allowPrint\": true", "\"allowPrint\": true, \"colour\": 1", "field menu.colour is not a field"},
        {"\"allowCopy\": false,\n", "", "field menu.allowCopy is missing"},
        {"\"width\": 800", "\"width\": \"800\"", "field viewer.width must be a whole number"},
        {"\"width\": 800", "\"width\": 2000", "field viewer.width must lie between 0 and 1024"},
        {"\"enableToc\": true", "\"enableToc\": 1", "field source.enableToc must be true or false"},
        {"\"format\": 2", "\"format\": 3", "field format is 3"},
        {"\"menu\": {", "\"menu\": {,", "line "},
        {"\"compression\": \"default\"", "\"compression\": 2", "field source.compression must be a text"},
        {"\"compression\": \"default\"", "\"compression\": \"best\"", "field source.compression must be none"},
        {"\"buildTime\": \"", "\"buildTime\": \"2023-02-30T", "field about.buildTime must be a date"},
        {"\"rules\": [\n", "\"rules\": [\n    \"keep *.html\",\n", "field rules[0] must be"},
        {"{\"path\": \"Chapter1/\"", "{\"path\": \"Chapter1/\", \"row\": 0", "field files[1].parent is missing"},
        {"\"title\": \"Caf\xC3\xA9\"", "\"title\": {\"hex\": \"4g\"}", "field viewer.title has"},
        {"\"title\": \"Caf\xC3\xA9\"", "\"title\": \"" + std::string(256, 't') + "\"",
         "field viewer.title is longer than 255 bytes"},
    };
    const std::string target = dir / "target.ebp";
    // The target exists beforehand, so the test shows that a failed import leaves an existing file
    // as it was, and not merely that it creates none.
    dir.Write("target.ebp", "keep me");
    for (const auto& c : cases) {
        const std::string bad = edited(c.from, c.to);
        test::CliResult r = Run({"import", bad, "-o", target});
        EXPECT_EQ(r.status, 1) << c.to << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.to << "\n" << r.err;
        // The message must name the file as well as the field.
        EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
        EXPECT_EQ(test::ReadText(target), "keep me");
        // Build reads the JSON form directly and has to refuse the same texts, so a bad field
        // cannot slip past by skipping import.
        r = Run({"build", bad, "--stub", stub});
        EXPECT_EQ(r.status, 1) << r.err;
    }
    // The opposite mix-up: import takes JSON alone and does not simply copy a project that is
    // already in the binary form.
    EXPECT_EQ(Run({"import", project, "-o", target}).status, 1) << "a project file is not the JSON form";
}

} // namespace
} // namespace folivo
