#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <type_traits>
#include <string>
#include <vector>

namespace folivo::reader {

// The word rules of the book search, shared by the index, the query and the
// page highlighting so that all three agree on what a word is.
//
// A word is a run of letters, digits, combining marks and '_'. Every other
// character separates words, so "os.path" is the two words "os" and "path"
// standing next to each other (a query for it is a phrase). Scripts written
// without spaces are cut by Unicode's word-break rules: each Chinese
// character and each kana is a word of its own, so any run of CJK text is
// found as a phrase of characters; Thai, Lao, Khmer and Burmese runs are cut
// where the text boundary finder cuts them. Words are compared case-folded
// (Unicode case folding, so letter case counts in no script).

struct WordSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

namespace detail {
enum class WordKind {
    Other, // separates words
    Word, // part of a word of a script written with spaces
    Single, // a word on its own (Chinese characters, kana)
    Complex, // a script without spaces that needs word breaks (Thai and its neighbours)
};
WordKind KindOf(char32_t c);
void BreakComplexRun(QStringView text, qsizetype start, qsizetype end,
                     const std::function<void(qsizetype, qsizetype)>& word);
} // namespace detail

// Calls `word(start, length)` for every word of `text`, in order; a `word`
// that answers bool stops the walk by answering false.
template <class F>
void ForEachWord(QStringView text, F&& callback)
{
    using detail::WordKind;
    bool stopped = false;
    auto word = [&](qsizetype start, qsizetype length) {
        if constexpr (std::is_same_v<std::invoke_result_t<F&, qsizetype, qsizetype>, bool>) {
            if (!stopped && !callback(start, length))
                stopped = true;
        } else {
            callback(start, length);
        }
    };
    const qsizetype n = text.size();
    qsizetype runStart = -1;
    WordKind runKind = WordKind::Other;
    auto endRun = [&](qsizetype at) {
        if (runStart < 0)
            return;
        if (runKind == WordKind::Complex)
            detail::BreakComplexRun(text, runStart, at, word);
        else
            word(runStart, at - runStart);
        runStart = -1;
    };
    for (qsizetype i = 0; i < n && !stopped;) {
        const char16_t unit = text[i].unicode();
        // Plain ASCII letters are most of most books: no table lookups for them.
        if (unit < 0x80) {
            const bool isWord = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') ||
                                (unit >= '0' && unit <= '9') || unit == '_';
            if (!isWord)
                endRun(i);
            else if (runStart < 0 || runKind != WordKind::Word) {
                endRun(i);
                runStart = i;
                runKind = WordKind::Word;
            }
            ++i;
            continue;
        }
        qsizetype units = 1;
        char32_t c = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            units = 2;
            c = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
        }
        WordKind kind = detail::KindOf(c);
        // A combining mark belongs to the word before it, whatever its script.
        if (runStart >= 0 && kind != WordKind::Other && QChar::isMark(c))
            kind = runKind;
        if (kind == WordKind::Other) {
            endRun(i);
        } else if (kind == WordKind::Single) {
            endRun(i);
            word(i, units);
        } else if (runStart < 0 || runKind != kind) {
            endRun(i);
            runStart = i;
            runKind = kind;
        }
        i += units;
    }
    endRun(n);
}
std::vector<WordSpan> WordsOf(QStringView text);
// A word in the form the index keeps: case-folded (Unicode case folding),
// and in Latin and Greek letters without their accents, so that "cafe"
// finds "caf\u00E9" and "naive" finds "na\u00EFve", written precomposed or with
// combining marks: an accented letter counts as its base letter, "\u00DF" as
// "ss", and "\u00F8", "\u0142", "\u0111", "\u0127", dotless "\u0131" as "o", "l",
// "d", "h", "i". Other scripts keep their marks: in Cyrillic, Indic or
// Hebrew writing they tell words apart.
QString FoldWord(QStringView word);

// A parsed search query. Text in double quotes is a phrase; outside quotes,
// every blank-separated piece is a part of its own (a piece that holds
// several words, such as "os.path" or a run of Chinese, is a phrase of
// them). A page matches when it holds every part; the words of a phrase must
// stand next to each other.
struct SearchQuery {
    struct Part {
        std::vector<QString> words; // folded
        bool prefix = false; // the last word matches any word it begins
    };
    std::vector<Part> parts;
    // Only pages whose title holds every part match.
    bool titlesOnly = false;

    bool IsEmpty() const { return parts.empty(); }
    // As one types, the last word of the query is matched as a prefix unless
    // the query ends in a blank or a closing quote.
    static SearchQuery Parse(const QString& text, bool lastWordIsPrefix = false);
    // The parts as the page highlighting takes them: each part's words joined
    // by one blank, with a trailing '*' for a prefix (never a word character).
    QStringList HighlightParts() const;
};

} // namespace folivo::reader
