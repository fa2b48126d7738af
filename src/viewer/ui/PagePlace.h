#pragma once

#include <QString>

namespace folivo::reader {

// A page script answering where the reader is on the page: the id (or the
// <a name>) of the nearest element at or above the top of the view, so the
// place can be found again as "page#id"; empty at the top of the page or on
// a page without such elements.
QString CurrentPlaceScript();

// A page script answering which section the reader is in, as JSON
// {"place": ..., "heading": ...}: the nearest heading (h1 to h6) at or above
// the top of the view, or one just inside it, with the place a link finds
// it by (its id, a named anchor in it, or the id of the element it opens);
// without a heading, the place CurrentPlaceScript answers and no heading.
QString CurrentSectionScript();

} // namespace folivo::reader
