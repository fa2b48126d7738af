// The reader program: shows the book appended to its own program file.
//
//   interface              opens the book in a window
//   interface --check      decodes every entry and reports, without a window
//   interface --save-icon FILE
//                          writes the icon the window shows as a PNG picture
//
// With FOLIVO_READER_TRACE=1 in the environment the window reports every
// page it has loaded on standard output (used by the end-to-end test).

#include "book/BookCheck.h"
#include "book/IconPicture.h"
#include "book/ReaderBook.h"
#include "io/Error.h"
#include "ui/ReaderSetup.h"
#include "ui/ReaderWindow.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QSplashScreen>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace folivo::reader;

constexpr int kExitDamaged = 1;
constexpr int kExitNoBook = 2;
constexpr int kExitUsage = 64;

std::unique_ptr<ReaderBook> OpenOwnBook(std::string& error)
{
    const std::string self = OwnProgramPath();
    try {
        return ReaderBook::Open(self, FOLIVO_READER_CONTENT_KEY);
    } catch (const folivo::Error& e) {
        error = e.what();
    }
    return nullptr;
}

int RunCheck()
{
    std::string error;
    std::unique_ptr<ReaderBook> book = OpenOwnBook(error);
    if (!book) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kExitNoBook;
    }
    const BookCheckResult result = CheckBook(*book);
    std::fputs(FormatCheckReport(result).c_str(), stdout);
    return result.Ok() ? 0 : kExitDamaged;
}

QImage IconAsImage()
{
    const IconImage icon = ReaderIconImage();
    QImage image(IconImage::kSide, IconImage::kSide, QImage::Format_ARGB32);
    for (int y = 0; y < IconImage::kSide; ++y)
        for (int x = 0; x < IconImage::kSide; ++x)
            image.setPixel(x, y, icon.At(x, y));
    return image;
}

bool TraceOn()
{
    return qEnvironmentVariable("FOLIVO_READER_TRACE") == QLatin1String("1");
}

void Trace(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Whether a window system can be reached, so an error can be shown in a box too.
bool HaveDisplay()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
        || qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            return RunCheck();
        if (std::strcmp(argv[i], "--save-icon") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "--save-icon needs a file name\n");
                return kExitUsage;
            }
            return IconAsImage().save(QString::fromLocal8Bit(argv[i + 1]), "PNG") ? 0 : kExitDamaged;
        }
    }

    std::string error;
    std::unique_ptr<ReaderBook> book = OpenOwnBook(error);
    if (!book) {
        std::fprintf(stderr, "%s\n", error.c_str());
        if (HaveDisplay()) {
            QApplication app(argc, argv);
            QMessageBox::critical(nullptr, QStringLiteral("Folivo Reader"), QString::fromStdString(error));
        }
        return kExitNoBook;
    }

    PrepareWebEngineEnvironment();
    RegisterBookScheme();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarnel"));
    QApplication::setApplicationName(QStringLiteral("Folivo Reader"));
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(IconAsImage())));

    std::unique_ptr<QSplashScreen> splash;
    if (!book->Settings().Viewer.NoSplash()) {
        if (const std::optional<folivo::Bytes> bitmap = book->SplashBitmap()) {
            QPixmap picture;
            if (picture.loadFromData(bitmap->data(), uint(bitmap->size()), "BMP")) {
                splash = std::make_unique<QSplashScreen>(picture);
                splash->show();
                QApplication::processEvents();
                if (TraceOn())
                    Trace(QStringLiteral("splash-shown\t%1x%2").arg(picture.width()).arg(picture.height()));
            }
        }
    }

    ReaderWindow window(std::move(book), std::make_unique<QSettings>());
    QObject::connect(&window, &ReaderWindow::pageLoaded, &window,
                     [&window, &splash](const QUrl& url, const QString& title, bool ok) {
                         if (splash) {
                             splash->finish(&window);
                             splash.reset();
                         }
                         if (TraceOn())
                             Trace(QStringLiteral("page-loaded\t%1\t%2\t%3")
                                       .arg(url.toString(), title, ok ? QStringLiteral("ok") : QStringLiteral("failed")));
                     });
    window.ShowAsBookWants();
    if (TraceOn())
        Trace(QStringLiteral("window-title\t") + window.windowTitle());
    window.OpenFirstPage();
    return QApplication::exec();
}
