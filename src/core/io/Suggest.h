#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// How many single-character edits (insert, delete, replace, or swap two
// neighbours) turn one word into the other, letters compared without regard
// to case: "widht" is 1 from "width", "Title" 0 from "title".
size_t EditDistance(std::string_view a, std::string_view b);

// The names a misspelt word most likely meant, for "did you mean …?": those
// nearest to it, when near enough for a typing slip (1 edit for a word of 2
// to 4 letters, 2 up to 8, 3 beyond; none for one letter), else the one name the word begins
// (at least 3 letters: "start" for "startPage"). Empty when nothing is near;
// several when they are equally near, in the order given.
std::vector<std::string> NearestNames(std::string_view word, std::span<const std::string> names);

// "did you mean X?", "did you mean X or Y?", or empty text when there is
// nothing to suggest.
std::string DidYouMean(std::string_view word, std::span<const std::string> names);
// The same text for names already chosen.
std::string DidYouMean(std::span<const std::string> nearest);

} // namespace folivo
