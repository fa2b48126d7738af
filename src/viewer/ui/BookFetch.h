#pragma once

#include <QString>

namespace folivo::reader {

// The engine of this Qt lets pages use XMLHttpRequest on the book's own
// scheme but refuses fetch() on any scheme it does not know as a web scheme
// (Qt 6.4 offers no flag to allow it). This page script gives fetch() of a
// book URL (GET and HEAD, same origin) the answer of an XMLHttpRequest of
// the same URL, as a standard Response; every other fetch() goes to the
// engine unchanged, so what a page may reach stays exactly what it could
// reach before. A file the book does not have answers 404 to both (the
// status rides in the reply's content type, see ReplyContentType).
QString BookFetchScript();

} // namespace folivo::reader
