#pragma once

#include "io/Stream.h"

#include <string>
#include <string_view>

namespace folivo::reader {

class ReaderBook;

// The answer to one request of the page view for a book URL.
struct SchemeReply {
    int status = 200; // 200, or 404 / 500 / 413 with a page that says why
    std::string mimeType; // with "; charset=..." for pages whose encoding is known
    Bytes body;
};

// Serves the entry a URL path names, decoded, with its content type. HTML
// pages are declared in `forcedCharset` when the reader chose an encoding,
// otherwise in the encoding they declare or are valid in. A missing,
// damaged or oversized entry answers a short HTML page that says so.
SchemeReply ServeBookRequest(const ReaderBook& book, std::string_view urlPath, const std::string& forcedCharset = {});

// The content type the page view is given for a reply. The engine's scheme
// jobs of this Qt cannot send an HTTP status, so a reply other than 200
// carries it as a parameter ("; folivo-status=404"), which navigation
// ignores and the page script of BookFetch turns into the status that
// XMLHttpRequest and fetch() report.
std::string ReplyContentType(const SchemeReply& reply);

// The page shown for a page the book does not have (or cannot give).
SchemeReply ProblemPage(int status, std::string_view heading, std::string_view bookPath, std::string_view detail);

} // namespace folivo::reader
