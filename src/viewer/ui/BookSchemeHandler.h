#pragma once

#include <QWebEngineUrlSchemeHandler>

#include <string>

namespace folivo::reader {

class ReaderBook;

// Answers the page view's book:// requests from the book, in memory.
class BookSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    BookSchemeHandler(const ReaderBook& book, QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // The encoding the reader declares for every HTML page; empty: each
    // page's own.
    void SetForcedCharset(std::string charset) { forcedCharset_ = std::move(charset); }
    const std::string& ForcedCharset() const { return forcedCharset_; }

private:
    const ReaderBook& book_;
    std::string forcedCharset_;
};

} // namespace folivo::reader
