#include "ui/BookSchemeHandler.h"

#include "reading/ReaderBook.h"
#include "reading/SchemeReply.h"

#include <QIODevice>
#include <QWebEngineUrlRequestJob>

#include <algorithm>
#include <cstring>

namespace folivo::reader {

namespace {

// The reply's bytes, read by the job where they lie: a page of a hundred
// megabytes is not copied a second time.
class ReplyDevice final : public QIODevice {
public:
    ReplyDevice(Bytes bytes, QObject* parent) : QIODevice(parent), bytes_(std::move(bytes)) { open(ReadOnly); }
    qint64 size() const override { return qint64(bytes_.size()); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, size() - pos());
        if (count <= 0)
            return 0;
        std::memcpy(data, bytes_.data() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const Bytes bytes_;
};

} // namespace

BookSchemeHandler::BookSchemeHandler(const ReaderBook& book, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), book_(book)
{
}

void BookSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QByteArray path = job->requestUrl().path(QUrl::FullyEncoded).toUtf8();
    SchemeReply reply =
        ServeBookRequest(book_, std::string_view(path.constData(), size_t(path.size())), forcedCharset_);
    // The device lives as long as the job reads from it; the job does not own it.
    const std::string contentType = ReplyContentType(reply);
    auto* device = new ReplyDevice(std::move(reply.body), job);
    job->reply(QByteArray::fromStdString(contentType), device);
}

} // namespace folivo::reader
