#include "reading/SearchText.h"

#include <QTextBoundaryFinder>

namespace folivo::reader {

namespace detail {

WordKind KindOf(char32_t c)
{
    if (c < 0x80) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        return word ? WordKind::Word : WordKind::Other;
    }
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
        break;
    default:
        return WordKind::Other;
    }
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
        return WordKind::Single;
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
        return WordKind::Complex;
    default:
        return WordKind::Word;
    }
}

void BreakComplexRun(QStringView text, qsizetype start, qsizetype end,
                     const std::function<void(qsizetype, qsizetype)>& word)
{
    const QString run = text.mid(start, end - start).toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, run);
    qsizetype from = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        if (at > from)
            word(start + from, at - from);
        from = at;
    }
    if (from < run.size())
        word(start + from, run.size() - from);
}

} // namespace detail

std::vector<WordSpan> WordsOf(QStringView text)
{
    std::vector<WordSpan> words;
    ForEachWord(text, [&](qsizetype start, qsizetype length) { words.push_back({start, length}); });
    return words;
}

QString FoldWord(QStringView word)
{
    QString folded(word.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        if (c >= 0x80)
            return word.toString().toCaseFolded();
        out[i] = (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    }
    return folded;
}

SearchQuery SearchQuery::Parse(const QString& text, bool lastWordIsPrefix)
{
    SearchQuery query;
    auto isQuote = [](QChar c) { return c == u'"' || c == u'\u201C' || c == u'\u201D' || c == u'\u201E'; };
    auto addPart = [&](QStringView piece, qsizetype pieceStart) {
        Part part;
        qsizetype lastEnd = -1;
        ForEachWord(piece, [&](qsizetype start, qsizetype length) {
            part.words.push_back(FoldWord(piece.mid(start, length)));
            lastEnd = pieceStart + start + length;
        });
        if (part.words.empty())
            return;
        part.prefix = lastWordIsPrefix && lastEnd == text.size();
        for (Part& known : query.parts)
            if (known.words == part.words) {
                known.prefix = known.prefix && part.prefix;
                return;
            }
        query.parts.push_back(std::move(part));
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (isQuote(text[i])) {
            qsizetype end = i + 1;
            while (end < n && !isQuote(text[end]))
                ++end;
            addPart(QStringView(text).mid(i + 1, end - i - 1), i + 1);
            i = end + 1;
            continue;
        }
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && !text[end].isSpace() && !isQuote(text[end]))
            ++end;
        addPart(QStringView(text).mid(i, end - i), i);
        i = end;
    }
    return query;
}

QStringList SearchQuery::HighlightParts() const
{
    QStringList out;
    for (const Part& part : parts) {
        QString joined;
        for (const QString& word : part.words)
            joined += (joined.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        if (part.prefix)
            joined += u'*';
        out.push_back(joined);
    }
    return out;
}

} // namespace folivo::reader
