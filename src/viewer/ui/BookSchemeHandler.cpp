#include "ui/BookSchemeHandler.h"

#include "book/ReaderBook.h"
#include "book/SchemeReply.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

namespace folivo::reader {

BookSchemeHandler::BookSchemeHandler(const ReaderBook& book, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), book_(book)
{
}

void BookSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QByteArray path = job->requestUrl().path(QUrl::FullyEncoded).toUtf8();
    SchemeReply reply = ServeBookRequest(book_, std::string_view(path.constData(), size_t(path.size())), forcedCharset_);
    // The buffer lives as long as the job reads from it; the job owns neither.
    auto* buffer = new QBuffer(job);
    buffer->setData(reinterpret_cast<const char*>(reply.body.data()), qsizetype(reply.body.size()));
    buffer->open(QIODevice::ReadOnly);
    job->reply(QByteArray::fromStdString(reply.mimeType), buffer);
}

} // namespace folivo::reader
