#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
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

// Calls `word` for every word of `text`, in order.
void ForEachWord(QStringView text, const std::function<void(qsizetype start, qsizetype length)>& word);
std::vector<WordSpan> WordsOf(QStringView text);
// A word in the form the index keeps: case-folded.
QString FoldWord(QStringView word);

// A parsed search query. Text in double quotes is a phrase; outside quotes,
// every blank-separated piece is a part of its own (a piece that holds
// several words, such as "os.path" or a run of Chinese, is a phrase of
// them). A page matches when it holds every part; the words of a phrase must
// stand next to each other.
struct SearchQuery {
    struct Part {
        std::vector<QString> words; // folded
        bool prefix = false;        // the last word matches any word it begins
    };
    std::vector<Part> parts;

    bool IsEmpty() const { return parts.empty(); }
    // As one types, the last word of the query is matched as a prefix unless
    // the query ends in a blank or a closing quote.
    static SearchQuery Parse(const QString& text, bool lastWordIsPrefix = false);
    // The parts as the page highlighting takes them: each part's words joined
    // by one blank, with a trailing '*' for a prefix (never a word character).
    QStringList HighlightParts() const;
};

} // namespace folivo::reader
