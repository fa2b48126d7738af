/*
 * Finds the known names closest to a mistyped word and phrases them as a question. NearestNames
 * measures each name with EditDistance, keeps those at the smallest distance within a limit set by
 * the word's length, and falls back on a shared beginning when none is close. DidYouMean turns
 * that list into text. Letters are compared through Fold throughout, but names are returned as
 * they were given.
 */
#include "io/Suggest.h"

#include <algorithm>
#include <cctype>

namespace folivo {

namespace {

// tolower is undefined for negative values, which a char above 0x7F may have, hence the cast.
char Fold(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// A single letter is near every other letter: only its other case is near.
size_t Allowed(size_t length) { return length <= 1 ? 0 : length <= 4 ? 1 : length <= 8 ? 2 : 3; }

bool StartsWithFolded(std::string_view name, std::string_view word)
{
    // The name must be strictly longer, which also keeps std::equal from reading past its end.
    return name.size() > word.size() &&
           std::equal(word.begin(), word.end(), name.begin(), [](char a, char b) { return Fold(a) == Fold(b); });
}

} // namespace

size_t EditDistance(std::string_view a, std::string_view b)
{
    // Three rows of the usual table suffice: a swap looks two rows back.
    std::vector<size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    // Turning an empty beginning of a into j letters of b takes j inserts.
    for (size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const bool same = Fold(a[i - 1]) == Fold(b[j - 1]);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            // Two neighbours swapped cost one edit on top of what stood before them. For "widht"
            // and "width" at i = 5, j = 5, before[3] is 0 ("wid" against "wid"), so the distance
            // is 1.
            if (i > 1 && j > 1 && Fold(a[i - 1]) == Fold(b[j - 2]) && Fold(a[i - 2]) == Fold(b[j - 1]))
                row[j] = std::min(row[j], before[j - 2] + 1);
        }
        // The two swaps rotate the rows without copying: the newest becomes previous, and the
        // oldest is reused as row. That is why the result is read from previous after the loop.
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous[b.size()];
}

std::vector<std::string> NearestNames(std::string_view word, std::span<const std::string> names)
{
    std::vector<std::string> nearest;
    if (word.empty())
        return nearest;
    // best starts as the limit and shrinks with each closer name, which also discards the names
    // collected at the larger distance.
    size_t best = Allowed(word.size());
    for (const std::string& name : names) {
        const size_t d = EditDistance(word, name);
        if (d > best)
            continue;
        if (d < best) {
            best = d;
            nearest.clear();
        }
        if (d == best && std::find(nearest.begin(), nearest.end(), name) == nearest.end())
            nearest.push_back(name);
    }
    if (!nearest.empty() || word.size() < 3)
        return nearest;
    for (const std::string& name : names)
        if (StartsWithFolded(name, word) && std::find(nearest.begin(), nearest.end(), name) == nearest.end())
            nearest.push_back(name);
    if (nearest.size() > 1)
        nearest.clear(); // a beginning that several names share tells nothing
    return nearest;
}

std::string DidYouMean(std::string_view word, std::span<const std::string> names)
{
    return DidYouMean(NearestNames(word, names));
}

std::string DidYouMean(std::span<const std::string> nearest)
{
    if (nearest.empty())
        return {};
    std::string text = "did you mean ";
    for (size_t i = 0; i < nearest.size(); ++i) {
        // The last name is joined with " or " and earlier ones with commas: "a, b or c".
        if (i > 0)
            text += i + 1 == nearest.size() ? " or " : ", ";
        text += nearest[i];
    }
    return text + "?";
}

} // namespace folivo
