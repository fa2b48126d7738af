/*
 * Checks TDXMLInfo, which loads an XML text and answers queries by dotted path, along with the
 * helpers SplitString and SplitPairs. A query walks down from the root's children by the names in
 * the path, under a condition whose clauses are joined by "and"; the word "null" stands for no
 * condition. GetValues, FindNodeList and GetAttributeList return the texts, nodes or attributes
 * found at the end of that walk. Loading is strict: text that is not well-formed, or that has a
 * DOCTYPE, throws FormatError and leaves the store empty, ready for the next LoadXML.
 */
#include "io/Error.h"
#include "project/XmlStore.h"

#include <gtest/gtest.h>

using namespace folivo;
using Strings = std::vector<std::string>;

namespace {

// Meant for texts that must load: a FormatError passes through and fails the test that called.
std::unique_ptr<TDXMLInfo> Loaded(std::string_view xml)
{
    auto store = std::make_unique<TDXMLInfo>();
    store->LoadXML(xml);
    return store;
}

} // namespace

TEST(SplitString, CutsAtTheSeparatorAndAtLineBreaks)
{
    struct Case {
        std::string text, separator;
        Strings expected;
    };
    // Line breaks cut whatever the separator is, and "\r\n" counts as one break, so no empty part
    // appears between "y" and "z". Two separators in a row do give an empty part, while one at the
    // very end gives none.
    const Case cases[] = {
        {"user_settings.about.author", ".", {"user_settings", "about", "author"}},
        {"", ".", {}},
        {"a.", ".", {"a"}}, // the final break adds no element
        {"a..b", ".", {"a", "", "b"}},
        {"x\ny\r\nz\rw", ".", {"x", "y", "z", "w"}},
        {"aANDb", "and", {"aANDb"}}, // compared with case
        {"brand", "and", {"br"}}, // splits inside words
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitString(c.text, c.separator), c.expected) << c.text;
}

TEST(SplitPairs, TrimsNamesAndValuesAndDropsQuotes)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Each piece is cut at its first equals sign, so "f=g=h" keeps "g=h" as its value, and a piece
    // without the sign becomes a value with an empty name. Spaces around a value go, but those
    // inside the quotes stay. The lone quote after "k=" is first and last character at once and
    // leaves an empty value.
    EXPECT_EQ(SplitPairs(" a.b = 'v w' and c.d=\"x\" and e and f=g=h and k='", "and"),
              (Pairs {{"a.b", "v w"}, {"c.d", "x"}, {"", "e"}, {"f", "g=h"}, {"k", ""}}));
    // The opening quote alone decides: "'xy" loses the quote and the "y", while the unquoted "g=h"
    // above keeps both its ends.
    EXPECT_EQ(SplitPairs("a='xy", "and"), (Pairs {{"a", "x"}})) << "first and last characters go, whatever they are";
    EXPECT_TRUE(SplitPairs("", "and").empty());
}

TEST(TDXMLInfo, GetValuesFollowsThePathBelowTheRoot)
{
    const auto store = Loaded("<ebook><user_settings><about><author>Ann</author></about></user_settings></ebook>");
    EXPECT_EQ(store->GetValues("user_settings.about.author", "null"), Strings {"Ann"});
    EXPECT_TRUE(store->GetValues("ebook.user_settings.about.author", "null").empty()) << "the root is not in paths";
    EXPECT_TRUE(store->GetValues("user_settings.About.author", "null").empty()) << "names compare with case";
    EXPECT_TRUE(store->GetValues("user_settings.about.email", "null").empty());
    EXPECT_TRUE(store->GetValues("", "null").empty());
}

TEST(TDXMLInfo, RepeatedEmptyAndHiddenElements)
{
    const auto store = Loaded("<ebook>\n  <user_settings>\n"
                              "    <about><author>Ann</author><author>Bob</author><author/><author></author></about>\n"
                              "    <about><author>Carl</author><email>c@example.org</email></about>\n"
                              "  </user_settings>\n</ebook>");
    // Both ways of writing an empty element give an empty string, so four values come back. The
    // walk enters the first "about" and does not return for the second, which is why "Carl" is
    // missing.
    EXPECT_EQ(store->GetValues("user_settings.about.author", "null"), (Strings {"Ann", "Bob", "", ""}));
    EXPECT_TRUE(store->GetValues("user_settings.about.email", "null").empty())
        << "the second about element is not seen while a first one exists";
}

TEST(TDXMLInfo, TextNodesBesideTheElementAreCollected)
{
    const auto store = Loaded("<r><p>lead<b>x</b>tail<i>y</i></p></r>");
    // The children of "p" are a text, "b", another text and "i". The texts count as hits along
    // with the named element, but "y" is left out because it belongs to an element of another
    // name.
    EXPECT_EQ(store->GetValues("p.b", "null"), (Strings {"lead", "x", "tail"}));
    // The list holds all children of "p" once a "b" is among them, "i" included, so a caller has
    // to check the names itself. Without any match, as for "p.u", there is no list at all.
    const auto list = store->FindNodeList("p.b", "null");
    ASSERT_TRUE(list);
    std::vector<std::string> names;
    for (const TDXMLNode& node : *list)
        names.emplace_back(node.Name());
    EXPECT_EQ(names, (Strings {"#text", "b", "#text", "i"}));
    EXPECT_FALSE(store->FindNodeList("p.u", "null"));
}

TEST(TDXMLInfo, OnlyARootElementAsFirstNodeGivesValues)
{
    const std::string body = "<ebook><user_settings><home_dir>/books</home_dir></user_settings></ebook>";
    // These texts load without an error, but their first node is not an element, and the queries
    // then find nothing. The same body without a prefix gives its value below, so the prefix alone
    // makes the difference.
    for (const std::string prefix : {"<?xml version=\"1.0\"?>", "<!-- saved -->", "<?app data?>"}) {
        const auto store = Loaded(prefix + body);
        EXPECT_TRUE(store->GetValues("user_settings.home_dir", "null").empty()) << prefix;
        EXPECT_FALSE(store->FindNodeList("user_settings.home_dir", "null")) << prefix;
    }
    const auto plain = Loaded(body);
    EXPECT_EQ(plain->GetValues("user_settings.home_dir", "null"), Strings {"/books"});
}

TEST(TDXMLInfo, ConditionsTestAttributesOfTheNamedElement)
{
    const auto store = Loaded("<r><books><book lang='en' kind='novel' brand='y'>A</book><book lang='de'>B</book>"
                              "<book lang='de' kind='poem'>C</book></books></r>");
    struct Case {
        std::string condition;
        Strings expected;
    };
    // A clause rules out an element only if the element has that attribute with another value. For
    // kind='novel', C drops out as a poem while B, which has no kind, stays. In the case of
    // "brand" the cut leaves "book.br" and "='zzz'", and neither piece has both a name and a
    // value.
    const Case cases[] = {
        {"null", {"A", "B", "C"}},
        {"book.lang='de'", {"B", "C"}},
        {"book.lang=\"de\"", {"B", "C"}},
        {"book.kind='novel'", {"A", "B"}}, // B has no kind: the clause leaves it true
        {"book.lang='de' and book.kind='poem'", {"B", "C"}},
        {"chapter.id='9' and books.x='1'", {"A", "B", "C"}}, // clauses about other elements
        {"book.brand='zzz'", {"A", "B", "C"}}, // "and" splits "brand": no clause is left
        {"book='x'", {"A", "B", "C"}}, // no attribute name: ignored
        {"book.lang='fr'", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store->GetValues("books.book", c.condition), c.expected) << c.condition;
}

TEST(TDXMLInfo, TheConditionHoldsAtEveryLevel)
{
    const auto store = Loaded("<r><x a='2'><x a='1'>inner</x></x><x a='1'><x a='1'>second</x></x></r>");
    // The first outer "x" has a='2' and is passed over, although the element inside it would
    // match, so the walk goes into the second. Without a condition the first one is entered and
    // gives "inner".
    EXPECT_EQ(store->GetValues("x.x", "x.a='1'"), Strings {"second"});
    EXPECT_EQ(store->GetValues("x.x", "null"), Strings {"inner"});
}

TEST(TDXMLInfo, MatchConditionOnSingleElements)
{
    const auto store = Loaded("<r><book lang='de' kind='poem'/></r>");
    const auto list = store->FindNodeList("book", "null");
    ASSERT_TRUE(list && list->size() == 1);
    // Refers to an element of the list, so the list has to outlive it.
    const TDXMLNode& book = list->front();
    EXPECT_TRUE(TDXMLInfo::MatchCondition(book, "null"));
    EXPECT_TRUE(TDXMLInfo::MatchCondition(book, "book.lang='de'"));
    // Every clause has to hold: the language fits, but the kind is "poem". A clause about another
    // element, such as "page" below, counts as true.
    EXPECT_FALSE(TDXMLInfo::MatchCondition(book, "book.lang='de' and book.kind='novel'"));
    EXPECT_FALSE(TDXMLInfo::MatchCondition(book, "book.lang='DE'"));
    EXPECT_TRUE(TDXMLInfo::MatchCondition(book, "page.lang='en'"));
}

TEST(TDXMLInfo, GetAttributeListModes)
{
    // The results below are flat lists in which names and values take turns. An element that is
    // listed without a fitting attribute or text fills its place with two empty strings.
    const auto store = Loaded("<r><books>text<book lang='en' kind='novel'>A</book><book lang='de'>B</book>"
                              "<book lang='de' kind='poem'>C</book><other lang='x'/></books></r>");
    // mode 2: every element of the name; "null" takes every attribute.
    EXPECT_EQ(store->GetAttributeList("books.book", "null", 2, "", 0),
              (Strings {"lang", "en", "kind", "novel", "lang", "de", "lang", "de", "kind", "poem"}));
    EXPECT_EQ(store->GetAttributeList("books.book", "lang", 2, "", 0),
              (Strings {"lang", "en", "lang", "de", "lang", "de"}));
    // From a position of the sibling list on (0 is the text node, 1 is A).
    EXPECT_EQ(store->GetAttributeList("books.book", "lang", 2, "", 2), (Strings {"lang", "de", "lang", "de"}));
    // mode 0: the element's text decides; others of the name give two empty strings.
    EXPECT_EQ(store->GetAttributeList("books.book", "null", 0, "B", 0), (Strings {"", "", "lang", "de", "", ""}));
    // mode 1: the value is a condition, used for the walk too; B matches
    // (it has no kind) but has no attribute of the name to give.
    EXPECT_EQ(store->GetAttributeList("books.book", "kind", 1, "book.kind='poem'", 0),
              (Strings {"", "", "kind", "poem"}));
    // The condition already steers the walk, so when no book fits, the list is empty and not
    // filled with pairs of empty strings as in mode 0.
    EXPECT_TRUE(store->GetAttributeList("books.book", "null", 1, "book.lang='fr'", 0).empty());
    EXPECT_TRUE(store->GetAttributeList("books.none", "null", 2, "", 0).empty());
}

TEST(TDXMLInfo, PredefinedEntitiesOnly)
{
    // References are replaced in texts and attributes, where &#65; is "A" and &#x42; is "B". The
    // ampersands in the comments, the CDATA section and the processing instruction are plain
    // characters there and must not be refused as bare ones.
    const auto store = Loaded("<r><a>&lt;&amp;&gt;&quot;&apos;&#65;&#x42;</a><b v='&amp;&#x10FFFF;'/>"
                              "<!-- & --><![CDATA[&x]]><?pi & ?></r><!-- & after -->");
    EXPECT_EQ(store->GetValues("a", "null"), Strings {"<&>\"'AB"});
    // 10FFFF is the highest code point there is and takes four bytes in UTF-8.
    EXPECT_EQ(store->GetAttributeList("b", "v", 2, "", 0), (Strings {"v", "&\xF4\x8F\xBF\xBF"}));
}

// The parser is lenient where XML is not; each of these is refused, and the
// message names what is wrong.
TEST(TDXMLInfo, TextThatIsNotWellFormedIsRefusedByName)
{
    const auto store = Loaded("<r><a>1</a></r>");
    // The second text is a part of the message that has to appear. "nbsp" is an entity of HTML and
    // not one of the five that XML predefines. Of the number references, 0 is no XML character,
    // D800 is a surrogate and 110000 is one past the last code point.
    const struct {
        const char* text;
        const char* named;
    } cases[] = {
        {"<r><a>fish & chips</a></r>", "bare \"&\" in the text of <a>"},
        {"<r><a>&amp</a></r>", "bare \"&\""},
        {"<r><a v='x&y'/></r>", "bare \"&\" in the attribute \"v\" of <a>"},
        {"<r><a>&unknown;</a></r>", "\"&unknown;\" in the text of <a> names no entity"},
        {"<r><a v='&nbsp;'/></r>", "\"&nbsp;\" in the attribute \"v\" of <a> names no entity"},
        {"<r><a>&#0;</a></r>", "\"&#0;\" in the text of <a> names no XML character"},
        {"<r><a>&#xD800;</a></r>", "\"&#xD800;\" in the text of <a> names no XML character"},
        {"<r><a>&#x110000;</a></r>", "names no XML character"},
        {"<r><a>&#12a;</a></r>", "names no XML character"},
        {"<r><a v='1' v='2'/></r>", "the element <a> has the attribute \"v\" twice"},
        {"<r><a>1</a></r>text after", "text outside the root element"},
        {"text before<r/>", "text outside the root element"},
        {"<r/><![CDATA[x]]>", "text outside the root element"},
        {"<r/><r/>", "more than one root element"},
        {"<!-- only a comment -->", "no root element"},
    };
    for (const auto& c : cases) {
        try {
            store->LoadXML(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.text << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find("not well-formed"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(store->GetValues("a", "null").empty()) << "nothing of the earlier document is left";
        // Fills the store again, so that the next round would notice a failed load that left the
        // old document in place.
        store->LoadXML("<r><a>1</a></r>");
    }
}

TEST(TDXMLInfo, MalformedTextIsRefusedAndEmptiesTheStore)
{
    const auto store = Loaded("<r><a>1</a></r>");
    // The last text has a zero byte in the middle. Its length of 8 has to be given, because the
    // string would otherwise end at that byte and be just "<r>".
    const std::string cases[] = {"", "   ", "<r><a></r>", "<r>", "<a/><b/>", "text only", std::string("<r>\0</r>", 8)};
    for (const std::string& text : cases) {
        try {
            store->LoadXML(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("XML"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(store->GetValues("a", "null").empty()) << "nothing of the earlier document is left";
        store->LoadXML("<r><a>1</a></r>");
    }
    try {
        store->LoadXML("<r><a></r>");
    } catch (const FormatError& e) {
        // "<r>" and "<a>" take offsets 0 to 5 and "</r>" starts at 6, so offset 8 is the name in
        // the end tag that does not fit the open "a".
        EXPECT_NE(std::string(e.what()).find("offset 8"), std::string::npos) << e.what();
    }
}

TEST(TDXMLInfo, DocumentTypeDeclarationsAreRefused)
{
    std::string laughs = "<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    // Each level stands for ten of the level before. lol1 is ten times "lol", so lol9 would be a
    // billion times, about 3 GB of text from a few hundred bytes of declarations. The refusal
    // therefore has to come before any entity is expanded.
    for (int i = 2; i <= 9; ++i) {
        std::string prev = "&lol" + std::to_string(i - 1) + ";";
        std::string ten;
        for (int k = 0; k < 10; ++k)
            ten += prev;
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"" + ten + "\">";
    }
    laughs += "]><r><a>&lol9;</a></r>";
    const std::string cases[] = {
        laughs,
        "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r><a>x</a></r>",
        "<r><a>x</a></r><!DOCTYPE r [<!ENTITY e 'y'>]>", // pugixml accepts one after the root element
        "<!DOCTYPE r [<![IGNORE[<![IGNORE[]]>]]>]><r/>",
    };
    for (const std::string& text : cases) {
        // A new store in each round, so the check for emptiness below concerns this text alone.
        TDXMLInfo store;
        try {
            store.LoadXML(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find("DOCTYPE"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(store.GetValues("a", "null").empty());
    }
}

TEST(TDXMLInfo, DeepNestingIsHandledWithoutRecursion)
{
    constexpr int depth = 100000;
    std::string xml, path;
    // A level needs 3 characters to open and 4 to close, so 8 for each leaves room for the text in
    // the middle.
    xml.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    xml += "deep";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    // Starts at 1 because the outermost "a" is the root, which is not part of a path: 100,000
    // levels need 99,999 names.
    for (int i = 1; i < depth; ++i)
        path += i == 1 ? "a" : ".a";
    const auto store = Loaded(xml);
    EXPECT_EQ(store->GetValues(path, "null"), Strings {"deep"});
    // No "a" has an attribute "x", so the clause is true at every level, and the condition gets
    // tested all the way down without changing the result.
    EXPECT_EQ(store->GetValues(path, "a.x='1'"), Strings {"deep"});

    // Builds the same depth without a single end tag by overwriting the spaces three at a time.
    std::string open(depth * 3, ' ');
    for (int i = 0; i < depth; ++i)
        open.replace(size_t(i) * 3, 3, "<a>");
    EXPECT_THROW(store->LoadXML(open), FormatError) << "unclosed elements";
    EXPECT_THROW(store->LoadXML(std::string(depth, '<')), FormatError);
}

TEST(TDXMLInfo, NodeAccessors)
{
    const auto store = Loaded("<r><e k='v' j='w'>t<![CDATA[c]]><!--m--></e></r>");
    const auto top = store->FindNodeList("e", "null");
    ASSERT_TRUE(top && top->size() == 1);
    const TDXMLNode& e = top->front();
    EXPECT_EQ(e.Name(), "e");
    EXPECT_EQ(e.Value(), "");
    EXPECT_TRUE(e.HasChildNodes());
    // An element has no value of its own; its text is the value of its first child. The CDATA
    // section stays a separate node, so the result is "t" and not "tc".
    EXPECT_EQ(e.FirstChildValue(), "t");
    using Attr = std::pair<std::string_view, std::string_view>;
    EXPECT_EQ(e.Attributes(), (std::vector<Attr> {{"k", "v"}, {"j", "w"}}));
    const auto children = e.ChildNodes();
    ASSERT_EQ(children.size(), 3u);
    // Nodes without a tag get a fixed name that starts with "#", which no element name can do, so
    // the two kinds cannot be confused.
    EXPECT_EQ(children[1].Name(), "#cdata-section");
    EXPECT_EQ(children[1].Value(), "c");
    EXPECT_EQ(children[2].Name(), "#comment");
    EXPECT_FALSE(children[2].HasChildNodes());
    // A node without children gives an empty string here, so callers need no check with
    // HasChildNodes first.
    EXPECT_EQ(children[2].FirstChildValue(), "");
}
