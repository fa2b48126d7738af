#pragma once

#include <QString>

namespace folivo::reader {

// A page script answering where the reader is on the page: the id (or the
// <a name>) of the nearest element at or above the top of the view, so the
// place can be found again as "page#id"; empty at the top of the page or on
// a page without such elements.
QString CurrentPlaceScript();

} // namespace folivo::reader
