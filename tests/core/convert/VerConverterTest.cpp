/*
 * Checks how TemVerConverter turns a version 1.0 project, which is XML text, into the binary
 * records of a TeBookSet2. Settings start as a list of dotted paths, V1Text writes them as XML and
 * ConvertText passes that to the converter; With and Without first change or drop settings, so
 * that a test differs from the sample just where it means to. GetVersion decides by the first
 * bytes: version 2 input gives a null result, while bad version 1 input throws FormatError, whose
 * message ConvertError returns. The last test reads settings straight through TeBookSet_File.
 */
#include "io/Endian.h"
#include "io/Error.h"
#include "project/VerConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace folivo;

namespace {

// The settings of a version 1.0 project by dotted path, in the order the
// old program wrote them.
using Settings = std::vector<std::pair<std::string, std::string>>;

// The values go into the XML as they stand, so an ampersand has to be escaped here already. Paths
// with the same beginning must stay together: V1Text would otherwise open a second element of the
// same name, and a path lookup does not see into that one.
Settings SampleSettings()
{
    // The literal for misc is split before its last letter because "e" is a hex digit and would be
    // drawn into the escape \x9F.
    return {
        {"user_settings.ebookid", "{0a1b2c3d-0000-4111-8222-333344445555}"},
        {"user_settings.home_dir", "/books/ann"},
        {"user_settings.home_page", "pages\\index.htm"},
        {"user_settings.output_dir", "/out/ann.exe"},
        {"user_settings.compresstype", "258"},
        {"user_settings.about.author", "Ann Author"},
        {"user_settings.about.web_page", "http://ann.example"},
        {"user_settings.about.email", "ann@example.org"},
        {"user_settings.about.copy_right", "(c) 2004 Ann &amp; Co"},
        {"user_settings.about.misc", "Gr\xC3\xBC\xC3\x9F"
                                     "e"},
        {"user_settings.about.make_time", "36526.5"},
        {"user_settings.skin.title", "Ann's Book"},
        {"user_settings.skin.icon", "/icons/ann.ico"},
        {"user_settings.skin.splash", ""},
        {"user_settings.skin.left", "-10"},
        {"user_settings.skin.top", "20"},
        {"user_settings.skin.height", "600"},
        {"user_settings.skin.width", "800"},
        {"user_settings.skin.windowstyle", "center"},
        {"security.global.print_allow", " True "},
        {"security.global.copy_allow", "false"},
        {"security.global.source_access", "TRUE"},
    };
}

// "a.b.c" gives "a", "b" and "c". The last part is added after the loop, so the result is never
// empty, even for a path without a dot, and V1Text may call back() and pop_back() on it.
std::vector<std::string> Parts(const std::string& path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(path.substr(start, dot - start));
    parts.push_back(path.substr(start));
    return parts;
}

// Writes the settings as nested elements below an "ebook" root, opening and
// closing elements as consecutive paths part ways; an empty value is written
// as an empty element.
std::string V1Text(const Settings& settings)
{
    std::string xml = "<ebook version=\"1.0\">\r\n";
    std::vector<std::string> open;
    for (const auto& [path, value] : settings) {
        std::vector<std::string> parts = Parts(path);
        const std::string leaf = parts.back();
        parts.pop_back();
        // Counts the leading elements that are open already and can stay open. From
        // user_settings.about.make_time to user_settings.skin.title the count is 1: "about" is
        // closed and "skin" is opened inside the same "user_settings".
        size_t common = 0;
        while (common < open.size() && common < parts.size() && open[common] == parts[common])
            ++common;
        // Closing has to come before opening and go from the innermost element outwards, or the
        // tags would cross and the text would not be well-formed.
        while (open.size() > common) {
            xml += "</" + open.back() + ">\r\n";
            open.pop_back();
        }
        for (size_t i = common; i < parts.size(); ++i) {
            xml += "<" + parts[i] + ">\r\n";
            open.push_back(parts[i]);
        }
        xml += value.empty() ? "<" + leaf + "/>\r\n" : "<" + leaf + ">" + value + "</" + leaf + ">\r\n";
    }
    while (!open.empty()) {
        xml += "</" + open.back() + ">\r\n";
        open.pop_back();
    }
    return xml + "</ebook>\r\n";
}

// Each call starts from a fresh sample, so two calls do not add up. A path that is not in the
// sample changes nothing and gives no notice. The value is moved out at the match, which works
// because each path occurs once.
Settings With(std::string_view path, std::string value)
{
    Settings s = SampleSettings();
    for (auto& [p, v] : s)
        if (p == path)
            v = std::move(value);
    return s;
}

// Compares the plain start of the path: "security" drops all three switches, a full path drops one
// setting. A dropped setting has no element at all, unlike one that With makes empty, which still
// has an empty element.
Settings Without(std::string_view prefix)
{
    Settings s = SampleSettings();
    std::erase_if(s, [&](const auto& kv) { return kv.first.starts_with(prefix); });
    return s;
}

std::unique_ptr<TeBookSet2> ConvertText(const std::string& text)
{
    MemoryStream stream(Bytes(text.begin(), text.end()));
    return TemVerConverter::Convert(stream);
}

// An exception of another type is not caught and fails the calling test. The text returned on
// success holds no key or message part, so a search in it fails when bad input is accepted.
std::string ConvertError(const std::string& text)
{
    try {
        ConvertText(text);
    } catch (const FormatError& e) {
        return e.what();
    }
    return "(no error)";
}

// A short string field: length byte, the characters, zeros to the end of the field.
void ExpectShortString(const uint8_t* record, size_t offset, std::string_view text)
{
    // A failed ASSERT leaves this helper and not the calling test, which goes on with its next
    // field. The trace tells the fields apart, since their failures are all reported at the same
    // lines.
    SCOPED_TRACE(std::string(text));
    ASSERT_EQ(record[offset], text.size());
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(record + offset + 1), text.size()), text);
    for (size_t i = offset + 1 + text.size(); i < offset + 256; ++i)
        ASSERT_EQ(record[i], 0) << "at " << i;
}

} // namespace

TEST(TemVerConverter, ConvertsAVersion1ProjectIntoTheRecordBytes)
{
    const std::unique_ptr<TeBookSet2> set = ConvertText(V1Text(SampleSettings()));
    ASSERT_TRUE(set);

    const uint8_t* src = set->Source.bytes.data();
    ExpectShortString(src, 0, "/books/ann");
    ExpectShortString(src, 256, "pages\\index.htm");
    ExpectShortString(src, 512, "/out/ann.exe");
    EXPECT_EQ(src[768], 2) << "258 keeps its lowest 8 bits";
    EXPECT_EQ(src[769], 0);
    EXPECT_EQ(src[770], 0);

    // Record order is not file order: ebookid comes first in the XML but is the second field here,
    // behind the author.
    const uint8_t* about = set->About.bytes.data();
    ExpectShortString(about, 0, "Ann Author");
    ExpectShortString(about, 256, "{0a1b2c3d-0000-4111-8222-333344445555}");
    ExpectShortString(about, 512, "http://ann.example");
    ExpectShortString(about, 768, "ann@example.org");
    ExpectShortString(about, 1024, "(c) 2004 Ann & Co");
    // Misc is stored as 16-bit units without a length byte. The UTF-8 pairs C3 BC and C3 9F become
    // the single units FC and DF, and a zero ends the text. The six units take 12 bytes, so the
    // check for zeros runs from 1292 up to the date at 11528.
    const uint16_t misc[] = {'G', 'r', 0xFC, 0xDF, 'e', 0};
    for (size_t i = 0; i < std::size(misc); ++i)
        EXPECT_EQ(le::GetU16(about + 1280 + 2 * i), misc[i]) << "Misc unit " << i;
    for (size_t i = 1280 + 2 * std::size(misc); i < 11528; ++i)
        ASSERT_EQ(about[i], 0) << "at " << i;
    EXPECT_EQ(le::GetF64(about + 11528), 36526.5);

    EXPECT_EQ(set->Menu.bytes, (std::array<uint8_t, 4> {0, 1, 0, 1}))
        << "MenuMark 0; \" True \" and \"TRUE\" count as true, \"false\" does not";

    const uint8_t* view = set->Viewer.bytes.data();
    ExpectShortString(view, 0, "Ann's Book");
    ExpectShortString(view, 256, "/icons/ann.ico");
    ExpectShortString(view, 512, "");
    EXPECT_EQ(le::GetI32(view + 768), -10);
    EXPECT_EQ(le::GetI32(view + 772), 20);
    EXPECT_EQ(le::GetI32(view + 776), 600);
    EXPECT_EQ(le::GetI32(view + 780), 800);
    // The second byte comes from the window style "center", the seventh from the empty splash.
    // Title and icon are given, so their default flags stay 0.
    const uint8_t flags[] = {0, 1, 0, 0, 0, 0, 1, 0}; // FullScreen .. NoSplash, padding
    EXPECT_EQ(0, std::memcmp(view + 784, flags, sizeof flags));

    EXPECT_EQ(set->GlobalInfo, Global {});
    EXPECT_EQ(set->TocTree.Size(), 0u);
    EXPECT_EQ(set->SourceTree.Size(), 0u);
    EXPECT_EQ(set->Language.Size(), 0u);
}

TEST(TemVerConverter, EmptyTextsSetTheDefaultFlags)
{
    // With changes one path of a fresh sample, so the icon has to be emptied by hand. The splash
    // is empty in the sample already.
    Settings s = With("user_settings.skin.title", "");
    for (auto& [p, v] : s)
        if (p == "user_settings.skin.icon")
            v = "";
    const auto set = ConvertText(V1Text(s));
    EXPECT_TRUE(set->Viewer.DefaultTitle());
    EXPECT_TRUE(set->Viewer.DefaultIcon());
    EXPECT_EQ(set->Viewer.IconFile(), "");
    EXPECT_TRUE(set->Viewer.NoSplash());

    const auto full = ConvertText(V1Text(With("user_settings.skin.splash", "/s.jpg")));
    EXPECT_FALSE(full->Viewer.DefaultTitle());
    EXPECT_FALSE(full->Viewer.DefaultIcon());
    EXPECT_FALSE(full->Viewer.NoSplash());
    EXPECT_EQ(full->Viewer.SplashFile(), "/s.jpg");
}

TEST(TemVerConverter, WindowStyleAndSwitches)
{
    struct Style {
        std::string text;
        bool fullScreen, center;
    };
    // Style words are compared exactly. A capital letter or a leading space makes an unknown word,
    // which sets neither flag and raises no error.
    for (const Style& c : {Style {"max", true, false}, Style {"center", false, true}, Style {"MAX", false, false},
                           Style {"Center", false, false}, Style {" max", false, false}, Style {"", false, false},
                           Style {"normal", false, false}}) {
        const auto set = ConvertText(V1Text(With("user_settings.skin.windowstyle", c.text)));
        EXPECT_EQ(set->Viewer.FullScreen(), c.fullScreen) << c.text;
        EXPECT_EQ(set->Viewer.ScreenCenter(), c.center) << c.text;
        EXPECT_FALSE(set->Viewer.DefaultSize());
        EXPECT_FALSE(set->Viewer.DefaultPos());
    }
    // Switches are read more loosely than style words: case and surrounding spaces do not matter.
    // A tab is not trimmed, though, and whatever is not "true" after that counts as false without
    // an error.
    for (const auto& [text, on] : std::map<std::string, bool> {{"true", true},
                                                               {" True ", true},
                                                               {"tRUE  ", true},
                                                               {"\ttrue", false},
                                                               {"yes", false},
                                                               {"1", false},
                                                               {"", false},
                                                               {"true false", false}}) {
        const auto set = ConvertText(V1Text(With("security.global.copy_allow", text)));
        EXPECT_EQ(set->Menu.AllowCopy(), on) << '"' << text << '"';
    }
}

TEST(TemVerConverter, NumbersAndDates)
{
    // Either a comma or a point may be the decimal mark. The numbers are all multiples of a
    // quarter, which a double holds exactly, so they can be compared for equality.
    for (const auto& [text, time] : std::map<std::string, double> {{"36526,5", 36526.5},
                                                                   {"36526.5", 36526.5},
                                                                   {" 36526.25 ", 36526.25},
                                                                   {"-1,75", -1.75},
                                                                   {"+2", 2.0},
                                                                   {"38000", 38000.0}}) {
        const auto set = ConvertText(V1Text(With("user_settings.about.make_time", text)));
        EXPECT_EQ(set->About.BuildTime(), time) << text;
    }
    // The text is read as a signed 32-bit number and then cut to its lowest byte. Both -1 and
    // 2147483647 end in FF and give 255, while -2147483648 is 0x80000000 and gives 0.
    for (const auto& [text, level] : std::map<std::string, int> {
             {"0", 0}, {"3", 3}, {"-1", 255}, {" 42 ", 42}, {"+7", 7}, {"2147483647", 255}, {"-2147483648", 0}}) {
        const auto set = ConvertText(V1Text(With("user_settings.compresstype", text)));
        EXPECT_EQ(set->Source.CompressLevel(), level) << text;
    }
    const auto set = ConvertText(V1Text(With("user_settings.skin.top", "-2147483648")));
    EXPECT_EQ(set->Viewer.Top(), INT32_MIN);
}

TEST(TemVerConverter, BadValuesNameTheKeyAndTheText)
{
    // 2147483648 is one more than a signed 32-bit number can hold. An empty text is an error here,
    // although it is a valid value for a title or an icon.
    for (const std::string bad : {"4.5", "abc", "", "0x10", "2147483648", "12 3", "+-1", "--1", "+"}) {
        const std::string error = ConvertError(V1Text(With("user_settings.skin.width", bad)));
        EXPECT_NE(error.find("user_settings.skin.width"), std::string::npos) << error;
        EXPECT_NE(error.find('"' + bad + '"'), std::string::npos) << error;
    }
    // "nan" and "inf" are words that common number parsers accept, and 1e400 is beyond the largest
    // double; they must be refused like plain nonsense.
    for (const std::string bad : {"yesterday", "1,2,3", "", "nan", "inf", "36526.5x", "1e400"}) {
        const std::string error = ConvertError(V1Text(With("user_settings.about.make_time", bad)));
        EXPECT_NE(error.find("user_settings.about.make_time"), std::string::npos) << error;
    }
}

TEST(TemVerConverter, AMissingKeyFailsNamingItsPath)
{
    EXPECT_EQ(ConvertError(V1Text(Without("user_settings.skin.title"))),
              "The project has no value at user_settings.skin.title");
    // When several keys are gone, the message names the one that is looked up first.
    EXPECT_EQ(ConvertError(V1Text(Without("security"))), "The project has no value at security.global.print_allow");
    // The 20 spaces bring the text to 28 bytes, since a text under 20 bytes is refused before any
    // key is looked up. The message names the author and not ebookid, the first setting of the
    // sample, so keys are not looked up in file order.
    EXPECT_EQ(ConvertError("<ebook/>" + std::string(20, ' ')),
              "The project has no value at user_settings.about.author");
}

TEST(TemVerConverter, GetVersionLooksAtTheFirstBytes)
{
    const auto version = [](std::string text) {
        MemoryStream stream(Bytes(text.begin(), text.end()));
        // With the stream at 7, a right answer shows that GetVersion looks at offset 0 wherever
        // the stream stands.
        stream.SetPosition(7);
        const double v = TemVerConverter::GetVersion(stream);
        EXPECT_EQ(stream.Position(), 7u) << "the position is kept";
        return v;
    };
    const std::string pad(20, ' ');
    EXPECT_EQ(version("<ebook>" + pad), 1.0);
    EXPECT_EQ(version("<ebookproject>" + pad), 1.0);
    // The byte before "ebook" counts too: "<", which is 60, and 5 give version 1.0, while 4 before
    // the same word gives 2.0. The literals are split because "e" and "b" are hex digits and would
    // be drawn into the escape.
    EXPECT_EQ(version("\x05"
                      "ebook" +
                      pad),
              1.0);
    EXPECT_EQ(version("\x04"
                      "ebook" +
                      pad),
              2.0);
    EXPECT_EQ(version("<Ebook>" + pad), 2.0);
    EXPECT_EQ(version("<?xml version=\"1.0\"?><ebook/>"), 2.0);
    EXPECT_EQ(version(std::string(300, '\0')), 2.0);
    EXPECT_EQ(version(std::string("<ebook") + std::string(14, 'x')), 1.0) << "exactly 20 bytes";

    MemoryStream shortStream(Bytes(19, '<'));
    try {
        TemVerConverter::GetVersion(shortStream);
        ADD_FAILURE() << "19 bytes accepted";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("too short"), std::string::npos) << e.what();
    }
    // These 15 bytes start like version 1.0, but the length is checked first, and Convert passes
    // the error on.
    EXPECT_NE(ConvertError("<ebook></ebook>").find("too short"), std::string::npos);
}

TEST(TemVerConverter, Version2FilesAreNotConverted)
{
    // The XML declaration moves "<ebook" away from the start, so the text counts as version 2
    // although the rest is the valid sample. Callers of Convert have to expect null as well as an
    // exception.
    EXPECT_EQ(ConvertText("<?xml version=\"1.0\"?>" + V1Text(SampleSettings())), nullptr);
    EXPECT_EQ(ConvertText(std::string(64, '\x01')), nullptr);
}

TEST(TemVerConverter, HostileXmlFailsCleanly)
{
    // The text is 30 bytes long and starts with "<ebook", so it gets past GetVersion and it is the
    // XML loader that refuses it.
    EXPECT_NE(ConvertError("<ebook><user_settings></ebook>").find("not well-formed"), std::string::npos);
    EXPECT_NE(ConvertError(V1Text(SampleSettings()) + "<!DOCTYPE ebook [<!ENTITY a 'b'>]>").find("DOCTYPE"),
              std::string::npos);
    std::string deep = "<ebook>";
    // 100,000 open levels have to end in the ordinary error and must not use up the stack.
    for (int i = 0; i < 100000; ++i)
        deep += "<user_settings>";
    EXPECT_NE(ConvertError(deep).find("not well-formed"), std::string::npos);
}

TEST(TeBookSet_File, ReadsFromTheCurrentPosition)
{
    const std::string text = "garbage" + V1Text(SampleSettings());
    MemoryStream stream(Bytes(text.begin(), text.end()));
    // Skips the seven letters of "garbage". LoadFromXMLStream begins where the stream stands,
    // unlike GetVersion, so the caller has to place it first.
    stream.SetPosition(7);
    TeBookSet_File file;
    file.LoadFromXMLStream(stream);
    EXPECT_EQ(file.Text(v1key::Author), "Ann Author");
    EXPECT_EQ(file.WholeNumber(v1key::Left), -10);
    EXPECT_TRUE(file.Switch(v1key::PrintAllow));
    EXPECT_EQ(file.DateTime(v1key::MakeTime), 36526.5);
}
