/*
 * Decides what becomes of a download the engine asks for, and reports the outcome through saved or
 * notSaved. Handle sorts requests into three paths: refused when saving is not allowed, written
 * here from the book's own bytes, or left to the engine for data a page made itself. Questions and
 * messages go through the two dialogs_ functions, which can be replaced before a request arrives.
 */
#include "ui/BookFileSaver.h"

#include "reading/BookUrl.h"
#include "reading/ReaderBook.h"
#include "reading/ReaderTexts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>

namespace folivo::reader {

// The book and the texts are kept as references and must outlive this object, which the window
// owns as its QObject parent.
BookFileSaver::BookFileSaver(const ReaderBook& book, const ReaderTexts& texts, bool allowSaving, QWidget* window)
    : QObject(window), book_(book), texts_(texts), allowSaving_(allowSaving), window_(window)
{
    dialogs_.askSavePath = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(window_, Tr("Save File"), suggested);
    };
    dialogs_.tell = [this](const QString& text) { QMessageBox::information(window_, window_->windowTitle(), text); };
}

QString BookFileSaver::Tr(const char* english) const { return QString::fromStdString(texts_.Text(english)); }

void BookFileSaver::Handle(QWebEngineDownloadRequest* request)
{
    const QUrl url = request->url();
    // The scheme is compared by pointer and length, so the constant needs no terminating zero.
    const bool fromBook = url.scheme() == QLatin1String(kBookScheme.data(), qsizetype(kBookScheme.size()));
    // The engine never writes book files itself: they are saved from the book below.
    if (fromBook || !allowSaving_)
        request->cancel();
    // For a book file this is the last part of the decoded path: "/files/a%20b.zip" gives "a
    // b.zip".
    const QString name = fromBook ? QFileInfo(url.path()).fileName() : request->downloadFileName();
    if (!allowSaving_) {
        const QString why = Tr("\"%1\" cannot be shown in this window, and this book does not allow saving its files.")
                                .replace(QLatin1String("%1"), name);
        dialogs_.tell(why);
        emit notSaved(why);
        return;
    }
    if (fromBook) {
        // The path goes in still percent-encoded, unlike the decoded one used for the name above.
        SaveBookFile(EntryNameFromUrlPath(url.path(QUrl::FullyEncoded).toStdString()));
        return;
    }
    // A file a page's script made (data: or blob:): the engine writes it where the reader chooses.
    const QString target =
        dialogs_.askSavePath(QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).filePath(name));
    if (target.isEmpty()) {
        request->cancel();
        emit notSaved({});
        return;
    }
    request->setDownloadDirectory(QFileInfo(target).absolutePath());
    request->setDownloadFileName(QFileInfo(target).fileName());
    // Connected before accept() so that the end of even a very short download is seen. The
    // requests cancelled above never get this connection, so they report only once.
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, request, target] {
        if (request->state() == QWebEngineDownloadRequest::DownloadCompleted)
            emit saved(target);
        else
            emit notSaved(request->interruptReasonString());
    });
    request->accept();
}

void BookFileSaver::SaveBookFile(const std::string& bookPath)
{
    // Read before the reader is asked for a place, so nobody picks a target for a file that cannot
    // be read.
    const ReaderBook::Page page = book_.ReadPage(bookPath);
    if (page.status != ReaderBook::Status::Ok) {
        const QString why =
            Tr("\"%1\" cannot be read from this book.").replace(QLatin1String("%1"), QString::fromStdString(bookPath));
        dialogs_.tell(why);
        emit notSaved(why);
        return;
    }
    // Backslashes become slashes first, because QFileInfo splits on them only on some platforms:
    // "files\data.zip" gives "data.zip".
    const QString name = QFileInfo(QString::fromStdString(bookPath).replace(u'\\', u'/')).fileName();
    const QString target =
        dialogs_.askSavePath(QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).filePath(name));
    if (target.isEmpty()) {
        emit notSaved({});
        return;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed or short
    // write leaves an existing target as it was. The chain stops at the first step that fails; an
    // empty book file passes, since 0 bytes written equals its size.
    QSaveFile file(target);
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.write(reinterpret_cast<const char*>(page.data.data()), qint64(page.data.size())) ==
                        qint64(page.data.size()) &&
                    file.commit();
    if (!ok) {
        const QString why = Tr("\"%1\" could not be saved: %2")
                                .replace(QLatin1String("%1"), target)
                                .replace(QLatin1String("%2"), file.errorString());
        dialogs_.tell(why);
        emit notSaved(why);
        return;
    }
    emit saved(target);
}

} // namespace folivo::reader
