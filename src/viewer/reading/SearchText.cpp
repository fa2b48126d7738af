/*
 * Cuts text into words and brings words and queries into the form used for comparing. KindOf sorts
 * characters for ForEachWord, which hands runs that need word breaks to BreakComplexRun.
 * SearchQuery::Parse splits the text at blanks and quotes, cuts each piece with ForEachWord and
 * folds the words with FoldWord, so a query follows the same word rules as WordsOf. Offsets count
 * UTF-16 units of the text passed in.
 */
#include "reading/SearchText.h"

#include <algorithm>

#include <QTextBoundaryFinder>

namespace folivo::reader {

namespace detail {

WordKind KindOf(char32_t c)
{
    // Gives the same ASCII answer as the test in ForEachWord; the two must change together.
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
    case QChar::Punctuation_Connector: break;
    default: return WordKind::Other;
    }
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi: return WordKind::Single;
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar: return WordKind::Complex;
    default: return WordKind::Word;
    }
}

void BreakComplexRun(QStringView text, qsizetype start, qsizetype end,
                     const std::function<void(qsizetype, qsizetype)>& word)
{
    const QString run = text.mid(start, end - start).toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, run);
    qsizetype from = 0;
    // The finder counts from the start of the copied run, so each word is shifted by start. It
    // answers -1 past the end, which stops the loop; a rest without a closing boundary is still
    // reported below.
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

namespace {

bool IsLatinOrGreek(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    return script == QChar::Script_Latin || script == QChar::Script_Greek;
}

bool IsAccentMark(char32_t c) { return c >= 0x0300 && c <= 0x036F; }

// What a case-folded Latin or Greek letter counts as without its accents:
// the letter its canonical decomposition starts with when the rest are
// accents, and the few letters written with a stroke; 0 when it stays.
char16_t BaseLetter(char16_t c)
{
    // The stroke letters and dotless i have no canonical decomposition, so they need cases of
    // their own.
    switch (c) {
    case u'\u00F8': return u'o';
    case u'\u0142': return u'l';
    case u'\u0111': return u'd';
    case u'\u0127': return u'h';
    case u'\u0131': return u'i';
    default: break;
    }
    char16_t base = 0;
    // Accents may come off in steps: U+1EBF gives U+00EA and an acute, then U+00EA gives e and a
    // circumflex, and e has no decomposition, so the base is e. A step to anything but a Latin or
    // Greek letter with accents ends the loop with the last base found.
    for (char32_t at = c;;) {
        if (QChar::decompositionTag(at) != QChar::Canonical)
            break;
        const QString parts = QChar::decomposition(at);
        const QList<uint> units = parts.toUcs4();
        if (units.isEmpty() || units.front() > 0xFFFF || !IsLatinOrGreek(units.front()))
            break;
        if (!std::all_of(units.begin() + 1, units.end(), [](uint u) { return IsAccentMark(u); }))
            break;
        at = units.front();
        base = char16_t(at);
    }
    return base;
}

// BaseLetter for every letter of the Latin and Greek blocks, worked out once.
struct BaseLetters {
    // One past the last letter the table covers, U+1FFF; an entry of 0 means the letter stays as
    // it is.
    static constexpr char16_t kEnd = 0x2000;
    std::vector<char16_t> table = std::vector<char16_t>(kEnd, 0);
    BaseLetters()
    {
        for (char16_t c = 0x80; c < kEnd; ++c)
            if (IsLatinOrGreek(c))
                table[c] = BaseLetter(c);
    }
};

} // namespace

QString FoldWord(QStringView word)
{
    QString folded(word.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t c = word[i].unicode();
        if (c >= 0x80) {
            // The cut marks the fast path as failed: the size no longer equals the word's, and the
            // whole word is folded again below.
            folded.resize(i);
            break;
        }
        out[i] = (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    }
    if (folded.size() == word.size())
        return folded;
    // Past plain ASCII: case folding, then the accents off Latin and Greek letters.
    static const BaseLetters bases;
    const QString caseFolded = word.toString().toCaseFolded();
    QString result;
    result.reserve(caseFolded.size() + 1);
    bool afterLatinOrGreek = false;
    for (qsizetype i = 0; i < caseFolded.size(); ++i) {
        const char16_t c = caseFolded[i].unicode();
        if (c < 0x80) {
            result += QChar(c);
            afterLatinOrGreek = true;
            continue;
        }
        // Drops combining accents after a Latin or Greek letter, also several in a row since the
        // flag stays set. After a Cyrillic letter the mark is kept.
        if (IsAccentMark(c) && afterLatinOrGreek)
            continue;
        if (c == u'\u00DF' || c == u'\u1E9E') {
            result += QStringLiteral("ss");
            afterLatinOrGreek = true;
            continue;
        }
        const char16_t base = c < BaseLetters::kEnd ? bases.table[c] : 0;
        result += QChar(base ? base : c);
        afterLatinOrGreek = base || (!QChar::isSurrogate(c) && IsLatinOrGreek(c));
    }
    return result;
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
        // A prefix only when the last word touches the end of the text: in "os.pa" the word "pa"
        // ends at 5 of 5, while a closing quote or a blank after it would leave it short of the
        // end.
        part.prefix = lastWordIsPrefix && lastEnd == text.size();
        for (Part& known : query.parts)
            if (known.words == part.words) {
                // The whole word is the stricter demand, so it wins over the prefix: typing "cat
                // cat" leaves one part with prefix off.
                known.prefix = known.prefix && part.prefix;
                return;
            }
        query.parts.push_back(std::move(part));
    };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (isQuote(text[i])) {
            // Any quote sign closes a phrase, whichever opened it; an unclosed phrase runs to the
            // end of the text.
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
        // The query "os.path ma" with its last word taken as a prefix gives "os path" and "ma*".
        for (const QString& word : part.words)
            joined += (joined.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        if (part.prefix)
            joined += u'*';
        out.push_back(joined);
    }
    return out;
}

} // namespace folivo::reader
