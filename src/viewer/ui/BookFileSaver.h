#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QWebEngineDownloadRequest;
class QWidget;

namespace folivo::reader {

class ReaderBook;
class ReaderTexts;

// What happens to a file the page view cannot show (a .zip, a .gz, a PDF
// where no viewer runs): the engine asks to download it. When the book
// allows copying, the reader may save the file where they choose; otherwise
// they are told why nothing opens. Book files are written from the book
// itself, never through the engine's download folder.
class BookFileSaver final : public QObject {
    Q_OBJECT
public:
    // The questions it asks, answered by dialogs; tests answer them.
    struct Dialogs {
        // The file to save to, starting from `suggested`; empty: cancelled.
        std::function<QString(const QString& suggested)> askSavePath;
        // A message for the reader.
        std::function<void(const QString& text)> tell;
    };

    BookFileSaver(const ReaderBook& book, const ReaderTexts& texts, bool allowSaving, QWidget* window);

    void SetDialogs(Dialogs dialogs) { dialogs_ = std::move(dialogs); }
    void Handle(QWebEngineDownloadRequest* request);

signals:
    // A file of the book was saved to `file`.
    void saved(const QString& file);
    // Nothing was saved; `why` is what the reader was told (empty: they cancelled).
    void notSaved(const QString& why);

private:
    void SaveBookFile(const std::string& bookPath);
    QString Tr(const char* english) const;

    const ReaderBook& book_;
    const ReaderTexts& texts_;
    bool allowSaving_;
    QWidget* window_;
    Dialogs dialogs_;
};

} // namespace folivo::reader
