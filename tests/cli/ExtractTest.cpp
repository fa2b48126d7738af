/*
 * Runs the extract command on books and compares the target folder with what the book holds. Books
 * with awkward entry names are put together by hand in BookWithNames, because a build from a real
 * folder could not produce them; the other tests go through new and build first. Common to the
 * tests is that extraction is all or nothing: a refused name, an existing file, a link or a wrong
 * key gives status 1 and leaves no new files behind. When names merely collide, extraction
 * succeeds and a numbered name is used instead.
 */
#include "CliFixture.h"

#include "codec/ContentCodec.h"
#include "container/ResFileAccess.h"
#include "io/AtomicFile.h"
#include "project/ProjectDocument.h"

namespace folivo {
namespace {

class CliExtract : public test::CliFixture {
protected:
    // A book whose files have the given entry names, built by hand.
    std::string BookWithNames(const std::vector<std::string>& names)
    {
        // Filler bytes take the place of the program in front of the project data. The stream must
        // then be moved to its end, or the project records would be written over the filler
        // instead of after it.
        MemoryStream image(Bytes(5000, 'R'));
        image.SeekToEnd();
        WriteProjectData(image, NewProjectRecords());
        TResFileAccess access(image);
        // The index is taken off before entries are added and written back by FlushIndex after the
        // last one, so entries must be added between these two calls.
        access.StripIndex();
        for (const std::string& name : names) {
            const std::string content = "content of " + name;
            // The content is encoded with the default key, so the tests can extract these books
            // without passing --key.
            access.AddEntry(EncodeEntry(ByteView(reinterpret_cast<const uint8_t*>(content.data()), content.size()), 2,
                                        kDefaultContentKey),
                            name, Bytes {0, 1});
        }
        // The book's own language text is added without encoding and after the named files.
        // Extraction writes it out as language.ini, which is why that name turns up in the
        // expected folders below.
        access.AddEntry(Bytes {'[', 'L', ']'}, "Language");
        access.FlushIndex();
        const std::string path = dir / "crafted";
        ReplaceFileContents(path, image.Data());
        return path;
    }
};

TEST_F(CliExtract, NamesThatLeaveTheFolderAreRefusedBeforeAnythingIsWritten)
{
    const std::string target = dir / "target";
    // The names cover parent steps with either slash, a rooted path, a drive letter, an empty part
    // in the middle and an empty last part. For example "a/../../evil.txt" below target goes into
    // a, back to target and then up to dir, where evil.txt would appear.
    for (const std::string bad : {"..\\evil.txt", "a\\..\\..\\evil.txt", "\\evil.txt", "c:\\evil.txt", "a\\\\b.txt",
                                  "a/../../evil.txt", "..", "sub\\"}) {
        // The harmless name comes first, so a check made file by file would already have created
        // target with fine.txt in it. The folder must not exist at all, hence all names have to be
        // checked before the first write.
        const test::CliResult r = Run({"extract", BookWithNames({"fine.txt", bad}), target});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_NE(r.err.find(bad), std::string::npos) << bad << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(target)) << bad;
        EXPECT_FALSE(FileExists(dir / "evil.txt")) << bad;
        EXPECT_FALSE(FileExists(scratch / "evil.txt")) << bad;
    }
}

TEST_F(CliExtract, NeverOverwritesNorFollowsLinksInTheFolder)
{
    const std::string crafted = BookWithNames({"a.txt", "sub\\b.txt"});
    const std::string target = dir / "target";
    ASSERT_EQ(Run({"extract", crafted, target}).status, 0);
    // The backslash in the entry name becomes a folder on disk, while the content still quotes the
    // name as it was stored.
    EXPECT_EQ(test::ReadText(target + "/sub/b.txt"), "content of sub\\b.txt");
    EXPECT_EQ(test::ReadText(target + "/language.ini"), "[L]");

    // Again into the same folder: refused, the first files intact.
    dir.Write("target/a.txt", "mine");
    test::CliResult r = Run({"extract", crafted, target});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("already exists"), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadText(target + "/a.txt"), "mine");

    // A link inside the folder that points out of it is not followed.
    const std::string other = dir / "linked";
    std::filesystem::create_directories(other);
    const std::string fresh = dir / "fresh";
    std::filesystem::create_directories(fresh);
    // The entry sub\b.txt would pass through this link and land in the linked folder. The entry
    // a.txt precedes it in the book and has no obstacle, so the test also covers taking back files
    // already written.
    std::filesystem::create_directory_symlink(other, fresh + "/sub");
    r = Run({"extract", crafted, fresh});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(FilesBelow(other).empty());
    EXPECT_FALSE(FileExists(fresh + "/a.txt")) << "what was written before the failure is removed again";
}

TEST_F(CliExtract, WrongKeyFailsWithoutLeavingFiles)
{
    ASSERT_EQ(Run({"new", source, "-o", project, "--output", book}).status, 0);
    ASSERT_EQ(Run({"build", project, "--stub", stub, "--key", "secret"}).status, 0);
    const std::string target = dir / "target";
    test::CliResult r = Run({"extract", book, target});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("wrong key"), std::string::npos) << r.err;
    // Not even an empty folder may remain, since the second run extracts to the same place and
    // must succeed there.
    EXPECT_FALSE(std::filesystem::exists(target));

    r = Run({"extract", book, target, "--key", "secret"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadText(target + "/index.html"), files["index.html"]);
}

TEST_F(CliExtract, FilesThatShareAnEntryNameAreAllWritten)
{
    // Page.html and page.html of a Linux folder are both "page.html" in the book.
    dir.Write("book/Sub/Page.html", "upper");
    dir.Write("book/sub/page.html", "lower");
    ASSERT_EQ(Run({"new", source, "-o", project, "--output", book}).status, 0);
    ASSERT_EQ(Run({"build", project, "--stub", stub}).status, 0);

    const std::string target = dir / "target";
    const test::CliResult r = Run({"extract", book, target});
    ASSERT_EQ(r.status, 0) << r.err;
    // Which of the two pages gets the plain name is left open, so the contents are compared as a
    // set; a lost or doubled page would leave just one element.
    std::set<std::string> contents;
    for (const std::string name : {"sub/page.html", "sub/page-1.html"})
        contents.insert(test::ReadText(target + "/" + name));
    EXPECT_EQ(contents, (std::set<std::string> {"upper", "lower"}));
    EXPECT_NE(r.err.find("sub/page-1.html"), std::string::npos) << r.err;
    // The two pages written above come on top of the fixture's own files.
    EXPECT_NE(r.out.find("Extracted " + std::to_string(files.size() + 2) + " files"), std::string::npos) << r.out;

    // A book file that already has the free name pushes the copy further.
    const test::CliResult again = Run({"extract", BookWithNames({"a.txt", "a.txt", "a-1.txt"}), dir / "crafted-out"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(FilesBelow(dir / "crafted-out"), (std::set<std::string> {"a.txt", "a-1.txt", "a-2.txt", "language.ini"}));
}

TEST_F(CliExtract, BookFilesNamedLikeTheBooksOwnFilesKeepTheirNames)
{
    const std::string target = dir / "target";
    const test::CliResult r = Run({"extract", BookWithNames({"language.ini", "splash"}), target});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadText(target + "/language.ini"), "content of language.ini");
    EXPECT_EQ(test::ReadText(target + "/splash"), "content of splash");
    // The book's files take precedence over its own language text, which gives way and gets the
    // number.
    EXPECT_EQ(test::ReadText(target + "/language-1.ini"), "[L]");
}

} // namespace
} // namespace folivo
