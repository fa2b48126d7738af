/*
 * Checks the text rules beneath the search in three steps: cutting text into words, folding a word
 * so that spellings compare equal, and parsing a typed query into parts. The parser's expected
 * words are already folded and cut by the same word rules, so a change to either of the first two
 * steps can also fail the query cases. The cases are tables of literals, and no book or index is
 * needed.
 */
#include "reading/SearchText.h"

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

// Turns the spans back into strings, so the cases can list words instead of offsets. Start and
// length count UTF-16 units: a character outside the basic plane has to come back as a span of
// length 2.
std::vector<QString> Words(const QString& text)
{
    std::vector<QString> words;
    for (const WordSpan& span : WordsOf(text))
        words.push_back(text.mid(span.start, span.length));
    return words;
}

TEST(WordsOf, CutsTextIntoWordsByTheSearchRules)
{
    const std::vector<std::pair<QString, std::vector<QString>>> cases = {
        {QStringLiteral("The quick-brown fox."), {"The", "quick", "brown", "fox"}},
        {QStringLiteral("os.path.join(a, b_c)"), {"os", "path", "join", "a", "b_c"}},
        {QStringLiteral("3.11 x86_64"), {"3", "11", "x86_64"}},
        {QStringLiteral("caf\u00E9 na\u0308ive \u00C5ngstr\u00F6m"),
         {"caf\u00E9", "na\u0308ive", "\u00C5ngstr\u00F6m"}},
        {QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442, \u043C\u0438\u0440!"),
         {"\u041F\u0440\u0438\u0432\u0435\u0442", "\u043C\u0438\u0440"}},
        // Chinese and kana: each character a word, also next to Latin letters.
        {QStringLiteral("\u4F60\u597Dworld\u3002\u65E5\u672C\u8A9E\u306E"),
         {"\u4F60", "\u597D", "world", "\u65E5", "\u672C", "\u8A9E", "\u306E"}},
        // A character outside the basic plane is one word, not two halves.
        {QStringLiteral("\U00020000\U00020001"), {"\U00020000", "\U00020001"}},
        {QStringLiteral(" \u00A0\u2014 "), {}},
        {QString(), {}},
    };
    // The whole lists are compared, so a missing, extra or reordered word fails too. QString has
    // no output operator for standard streams, hence the conversion.
    for (const auto& [text, words] : cases)
        EXPECT_EQ(Words(text), words) << text.toStdString();
}

// The pair with the combining mark carries it on the "a", its partner on the "i". They match only
// because both lose their accents; composing the characters alone would not make them equal.
TEST(FoldWord, FoldsCaseAndTheAccentsOfLatinAndGreekLetters)
{
    // Each pair folds alike; the words after them stay apart.
    const std::vector<std::pair<QString, QString>> same = {
        {QStringLiteral("caf\u00E9"), QStringLiteral("CAFE")},
        {QStringLiteral("na\u00EFve"), QStringLiteral("naive")},
        {QStringLiteral("na\u0308ive"), QStringLiteral("na\u00EFve")}, // combining diaeresis
        {QStringLiteral("Stra\u00DFe"), QStringLiteral("STRASSE")},
        {QStringLiteral("STRA\u1E9EE"), QStringLiteral("strasse")}, // capital sharp s
        {QStringLiteral("\u00C5ngstr\u00F6m"), QStringLiteral("angstrom")},
        {QStringLiteral("\u0141\u00F3d\u017A"), QStringLiteral("lodz")},
        {QStringLiteral("K\u00F8benhavn"), QStringLiteral("kobenhavn")},
        {QStringLiteral("\u01D6"), QStringLiteral("u")}, // two accents on one letter
        {QStringLiteral("\u1EC7"), QStringLiteral("e")}, // Vietnamese
        {QStringLiteral("\u0391\u03B8\u03AE\u03BD\u03B1"),
         QStringLiteral("\u03B1\u03B8\u03B7\u03BD\u03B1")}, // Greek tonos
    };
    for (const auto& [a, b] : same)
        EXPECT_EQ(FoldWord(a), FoldWord(b)) << a.toStdString() << " / " << b.toStdString();
    // The pairs compare two results with each other, so this fixes the spelling itself. Folding
    // may lengthen a word, here from 6 units to 7, so offsets into a folded word don't fit the
    // original text.
    EXPECT_EQ(FoldWord(u"Stra\u00DFe"), QStringLiteral("strasse"));
    // Guards against dropping every mark: the Russian letter and the kana also decompose into a
    // base letter and a mark, yet must keep it.
    const std::vector<std::pair<QString, QString>> apart = {
        {QStringLiteral("\u0439"), QStringLiteral("\u0438")}, // Russian short i is its own letter
        {QStringLiteral("\u0915\u093F"), QStringLiteral("\u0915")}, // a Devanagari vowel sign
        {QStringLiteral("\u304C"), QStringLiteral("\u304B")}, // kana with dakuten
        {QStringLiteral("cafe"), QStringLiteral("caffe")},
    };
    for (const auto& [a, b] : apart)
        EXPECT_NE(FoldWord(a), FoldWord(b)) << a.toStdString() << " / " << b.toStdString();
}

TEST(FoldWord, FoldsEveryScript)
{
    // Digits and the underscore pass through unchanged.
    EXPECT_EQ(FoldWord(u"HeLLo_42"), QStringLiteral("hello_42"));
    EXPECT_EQ(FoldWord(u"\u041F\u0420\u0418"), QStringLiteral("\u043F\u0440\u0438"));
    EXPECT_EQ(FoldWord(u"\u039F\u0394\u03A5\u03A3"), FoldWord(u"\u03BF\u03B4\u03C5\u03C2")); // final sigma
}

// One query and what it must parse to. The two lists run in parallel, one entry per part, and the
// cases fill the fields by position, so their order matters.
struct ParseCase {
    QString text;
    bool typing;
    std::vector<std::vector<QString>> parts;
    std::vector<bool> prefix;
};

TEST(SearchQuery, ParsesPhrasesWordsAndTheWordBeingTyped)
{
    // In the case with repeats, "FOX" folds to "fox" and is dropped as already present, while the
    // dashes and the empty quotes hold no word. Two parts remain, in order of first appearance.
    const std::vector<ParseCase> cases = {
        {QStringLiteral("Context Manager"), false, {{"context"}, {"manager"}}, {false, false}},
        {QStringLiteral("\"context manager\" with"), false, {{"context", "manager"}, {"with"}}, {false, false}},
        {QStringLiteral("\u201Ccontext manager\u201D"), false, {{"context", "manager"}}, {false}},
        // A piece of several words is a phrase of them.
        {QStringLiteral("os.path"), false, {{"os", "path"}}, {false}},
        {QStringLiteral("\u4F60\u597D"), false, {{"\u4F60", "\u597D"}}, {false}},
        // As one types, the last word is a prefix, until a blank or a quote ends it.
        {QStringLiteral("context man"), true, {{"context"}, {"man"}}, {false, true}},
        {QStringLiteral("context man "), true, {{"context"}, {"man"}}, {false, false}},
        {QStringLiteral("\"context man"), true, {{"context", "man"}}, {true}},
        {QStringLiteral("\"context man\""), true, {{"context", "man"}}, {false}},
        {QStringLiteral("os."), true, {{"os"}}, {false}},
        // Repeats count once; punctuation alone is no part.
        {QStringLiteral("fox the FOX -- \"\""), false, {{"fox"}, {"the"}}, {false, false}},
        {QStringLiteral("   "), true, {}, {}},
    };
    for (const ParseCase& c : cases) {
        const SearchQuery query = SearchQuery::Parse(c.text, c.typing);
        // Split into two lists to match the case's layout; a wrong number of parts fails both
        // comparisons.
        std::vector<std::vector<QString>> parts;
        std::vector<bool> prefix;
        for (const SearchQuery::Part& part : query.parts) {
            parts.push_back(part.words);
            prefix.push_back(part.prefix);
        }
        EXPECT_EQ(parts, c.parts) << c.text.toStdString();
        EXPECT_EQ(prefix, c.prefix) << c.text.toStdString();
    }
    // A phrase comes back as one string with its folded words joined by a blank, and a prefix part
    // gets a star: "wi" is still being typed, so it becomes "wi*".
    EXPECT_EQ(SearchQuery::Parse(QStringLiteral("\"Context manager\" wi"), true).HighlightParts(),
              (QStringList {"context manager", "wi*"}));
}

} // namespace
} // namespace folivo::reader
