/*
 * Cuts UTF-8 text into case-folded search words in one pass, appended in the order of the text.
 * AppendWords sorts each character by Kind and keeps at most one run open, remembering its start
 * offset and kind. A separator, a character of another kind or the end of the text closes the run.
 * A closed run goes whole to AppendFolded, or, for a script without spaces, first through
 * BreakComplexRun, which asks ICU for the boundaries. Nothing is shared between calls except the
 * caller's vector.
 */
#include "webhelp/WebWords.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <memory>

namespace folivo::webhelp {

namespace {

// Decides what a character does to the open run in AppendWords: Word and Complex start or extend
// one, while Other and Single both close it, Single then adding itself as a whole word.
enum class Kind {
    Other, // separates words
    Word, // part of a word of a script written with spaces
    Single, // a word on its own
    Complex, // a script without spaces, cut at word boundaries
};

// Asks the general category first and the script second, so that punctuation of any script
// separates words. U+3002, the ideographic full stop, is Other by its category; U+4E2D is a letter
// and Han, so Single; U+0E01 is a letter and Thai, so Complex; U+00E9 is Latin and falls to Word.
Kind KindOf(UChar32 c)
{
    if (c < 0x80) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        return word ? Kind::Word : Kind::Other;
    }
    switch (u_charType(c)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
    case U_CONNECTOR_PUNCTUATION: break;
    default: return Kind::Other;
    }
    UErrorCode error = U_ZERO_ERROR;
    switch (uscript_getScript(c, &error)) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_BOPOMOFO:
    case USCRIPT_YI: return Kind::Single;
    case USCRIPT_THAI:
    case USCRIPT_LAO:
    case USCRIPT_KHMER:
    case USCRIPT_MYANMAR: return Kind::Complex;
    default: return Kind::Word;
    }
}

bool IsMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

// Appends the whole of `text` as one word; the caller has already settled where it begins and
// ends.
void AppendFolded(std::string_view text, std::vector<std::string>& words)
{
    std::string word;
    // A first guess only: folding can lengthen a character, as U+023A (two bytes) becomes U+2C65
    // (three).
    word.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            word += (b >= 'A' && b <= 'Z') ? char(b + 32) : char(b);
            ++i;
            continue;
        }
        UChar32 c;
        int32_t at = int32_t(i);
        U8_NEXT(text.data(), at, int32_t(text.size()), c);
        i = size_t(at);
        // Simple folding maps one code point to one code point, so the four bytes of `buffer` hold
        // any result.
        c = c < 0 ? 0xFFFD : u_foldCase(c, U_FOLD_CASE_DEFAULT);
        char buffer[4];
        int32_t length = 0;
        U8_APPEND_UNSAFE(buffer, length, c);
        word.append(buffer, size_t(length));
    }
    words.push_back(std::move(word));
}

// Cuts a run of Thai (or a neighbour) at the word boundaries ICU finds.
void BreakComplexRun(std::string_view run, std::vector<std::string>& words)
{
    std::u16string units;
    // ICU answers in UTF-16 units while words are cut from the UTF-8 run, so each boundary is
    // mapped back through this table. Three Thai letters of three bytes give 0, 3, 6 and the
    // closing 9; a boundary at unit 2 cuts bytes 0 to 6.
    std::vector<size_t> byteAt; // the UTF-8 offset of each UTF-16 unit
    for (size_t i = 0; i < run.size();) {
        UChar32 c;
        int32_t at = int32_t(i);
        U8_NEXT(run.data(), at, int32_t(run.size()), c);
        if (c < 0)
            c = 0xFFFD;
        UChar pair[2];
        int32_t length = 0;
        U16_APPEND_UNSAFE(pair, length, c);
        for (int32_t k = 0; k < length; ++k) {
            units += char16_t(pair[k]);
            byteAt.push_back(i);
        }
        i = size_t(at);
    }
    // The last boundary lies one past the last unit and needs an entry too.
    byteAt.push_back(run.size());
    UErrorCode error = U_ZERO_ERROR;
    // The iterator reads `units` in place, so `units` must stay unchanged and outlive it.
    std::unique_ptr<UBreakIterator, void (*)(UBreakIterator*)> breaks(
        ubrk_open(UBRK_WORD, "", reinterpret_cast<const UChar*>(units.data()), int32_t(units.size()), &error),
        ubrk_close);
    // Without a break iterator the run is still indexed, as one long word.
    if (U_FAILURE(error) || !breaks) {
        AppendFolded(run, words);
        return;
    }
    int32_t from = ubrk_first(breaks.get());
    for (int32_t to = ubrk_next(breaks.get()); to != UBRK_DONE; to = ubrk_next(breaks.get())) {
        if (to > from)
            AppendFolded(run.substr(byteAt[size_t(from)], byteAt[size_t(to)] - byteAt[size_t(from)]), words);
        from = to;
    }
}

} // namespace

void AppendWords(std::string_view text, std::vector<std::string>& words)
{
    const size_t n = text.size();
    size_t runStart = std::string_view::npos;
    Kind runKind = Kind::Other;
    // Closes the run before byte `at`, which is not part of it. With no run open it does nothing,
    // so callers need not check first.
    auto endRun = [&](size_t at) {
        if (runStart == std::string_view::npos)
            return;
        const std::string_view run = text.substr(runStart, at - runStart);
        if (runKind == Kind::Complex)
            BreakComplexRun(run, words);
        else
            AppendFolded(run, words);
        runStart = std::string_view::npos;
    };
    for (size_t i = 0; i < n;) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // Plain ASCII is most of most books: no table lookups for it.
        if (b < 0x80) {
            // The same ASCII rule as in KindOf, which is not asked about these bytes: change both
            // together.
            const bool isWord = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
            if (!isWord)
                endRun(i);
            else if (runStart == std::string_view::npos || runKind != Kind::Word) {
                endRun(i);
                runStart = i;
                runKind = Kind::Word;
            }
            ++i;
            continue;
        }
        UChar32 c;
        int32_t next = int32_t(i);
        U8_NEXT(text.data(), next, int32_t(n), c);
        Kind kind = c < 0 ? Kind::Other : KindOf(c);
        // A combining mark belongs to the word before it, whatever its script.
        if (runStart != std::string_view::npos && kind != Kind::Other && IsMark(c))
            kind = runKind;
        if (kind == Kind::Other) {
            endRun(i);
        } else if (kind == Kind::Single) {
            endRun(i);
            AppendFolded(text.substr(i, size_t(next) - i), words);
        } else if (runStart == std::string_view::npos || runKind != kind) {
            endRun(i);
            runStart = i;
            runKind = kind;
        }
        // Moved on only now, because the branches above need `i` as the first byte of the
        // character.
        i = size_t(next);
    }
    // A word that reaches the end of the text has no separator after it to close it.
    endRun(n);
}

std::vector<std::string> WordsOf(std::string_view text)
{
    std::vector<std::string> words;
    AppendWords(text, words);
    return words;
}

} // namespace folivo::webhelp
