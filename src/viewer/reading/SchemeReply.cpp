/*
 * Turns a book URL path into the reply for the page view. ServeBookRequest maps the path to an
 * entry name, has ReaderBook decode it, and either moves the bytes into a 200 reply or builds a
 * ProblemPage for the failure. ReplyContentType then folds the status into the content type.
 */
#include "reading/SchemeReply.h"

#include "reading/BookUrl.h"
#include "reading/MimeTypes.h"
#include "reading/PageText.h"
#include "reading/ReaderBook.h"

#include "io/Text.h"

namespace folivo::reader {

SchemeReply ProblemPage(int status, std::string_view heading, std::string_view bookPath, std::string_view detail)
{
    // The path comes from the requested URL, so it is escaped like the other texts; otherwise a
    // '<' in it would become markup of this page.
    const std::string html =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(heading) +
        "</title><style>body{font-family:sans-serif;margin:3em;color:#333}h1{font-size:1.4em;color:#1e6b52}"
        "code{background:#f2f2f2;padding:.1em .3em}</style></head><body><h1>" +
        EscapeHtml(heading) + "</h1><p><code>" + EscapeHtml(bookPath) + "</code></p><p>" + EscapeHtml(detail) +
        "</p></body></html>";
    SchemeReply reply;
    reply.status = status;
    reply.mimeType = "text/html; charset=utf-8";
    reply.body.assign(html.begin(), html.end());
    return reply;
}

std::string ReplyContentType(const SchemeReply& reply)
{
    if (reply.status == 200)
        return reply.mimeType;
    // A 404 problem page gives "text/html; charset=utf-8; folivo-status=404".
    return reply.mimeType + "; folivo-status=" + std::to_string(reply.status);
}

SchemeReply ServeBookRequest(const ReaderBook& book, std::string_view urlPath, const std::string& forcedCharset)
{
    const std::string name = EntryNameFromUrlPath(urlPath);
    ReaderBook::Page page = book.ReadPage(name);
    switch (page.status) {
    case ReaderBook::Status::NotFound:
        return ProblemPage(404, "Page not in this book", name, "This book has no page or file of that name.");
    case ReaderBook::Status::Damaged:
        return ProblemPage(500, "This page of the book is damaged", name, "It cannot be shown: " + page.detail + ".");
    case ReaderBook::Status::TooLarge:
        return ProblemPage(413, "This page is too large to show", name, "It cannot be shown: " + page.detail + ".");
    case ReaderBook::Status::Ok: break;
    }
    SchemeReply reply;
    reply.mimeType = std::string(MimeTypeForPath(name));
    if (IsHtmlType(reply.mimeType)) {
        // The reader's choice wins over what the page declares. An empty result adds no parameter
        // and leaves the encoding to the engine.
        const std::string charset = forcedCharset.empty() ? PageCharset(page.data, {}) : forcedCharset;
        if (!charset.empty())
            reply.mimeType += "; charset=" + charset;
    }
    // Moved only now, because PageCharset above still reads the bytes.
    reply.body = std::move(page.data);
    return reply;
}

} // namespace folivo::reader
