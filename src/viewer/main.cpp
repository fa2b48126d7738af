// The reader program: shows the book appended to its own program file.
//
//   interface              opens the book in a window
//   interface --check      decodes every entry and reports, without a window
//   interface --save-icon FILE
//                          writes the icon the window shows as a PNG picture
//   interface --help, --version
//
// With FOLIVO_READER_TRACE=1 in the environment the window reports every
// page it has loaded, and the moments of its start-up, on standard output
// (used by the end-to-end tests and the start-up benchmark); with
// FOLIVO_READER_TRACE=quit it also quits once the start page has loaded.

#include "reading/BookIntegrity.h"
#include "reading/IconPicture.h"
#include "reading/ReaderBook.h"
#include "io/Error.h"
#include "project/AppInfo.h"
#include "ui/ReaderPage.h"
#include "ui/ReaderSetup.h"
#include "ui/ReaderWindow.h"
#include "ui/StartFrame.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QSplashScreen>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace folivo::reader;

// Status 1 stands for a damaged book, a failed icon write and a missing display alike. A --check
// run returns before the display is looked at, so there it means damage only.
constexpr int kExitDamaged = 1;
constexpr int kExitNoDisplay = 1;
constexpr int kExitNoBook = 2;
constexpr int kExitUsage = 64;

// Answers null with `error` filled when opening throws folivo::Error; other exceptions pass
// through. Both callers print the text and return kExitNoBook.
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
    const BookIntegrity result = VerifyBook(*book);
    std::fputs(FormatIntegrityReport(result).c_str(), stdout);
    return result.Ok() ? 0 : kExitDamaged;
}

QImage IconAsImage()
{
    const IconImage icon = ReaderIconImage();
    // QImage leaves its pixels uninitialised, so the loops must set each one. QImage, unlike
    // QPixmap, works without an application object, which --save-icon relies on.
    QImage image(IconImage::kSide, IconImage::kSide, QImage::Format_ARGB32);
    for (int y = 0; y < IconImage::kSide; ++y)
        for (int x = 0; x < IconImage::kSide; ++x)
            image.setPixel(x, y, icon.At(x, y));
    return image;
}

bool TraceOn()
{
    const QByteArray trace = qgetenv("FOLIVO_READER_TRACE");
    // Other values, "0" included, leave tracing off just as an unset variable does.
    return trace == "1" || trace == "quit";
}

// Prints unconditionally, so callers ask TraceOn first. The flush matters when standard output is
// a pipe: the line would otherwise sit in the buffer while the reader waits for it.
void Trace(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// A moment of the start-up, on the wall clock, so a caller that noted when
// it started the program can tell how long each step took.
void TracePhase(const char* name)
{
    if (!TraceOn())
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Milliseconds since the epoch with the microseconds as decimals: 1234567 microseconds print
    // as 1234.567.
    std::fprintf(stdout, "phase\t%s\t%.3f\n", name,
                 double(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) / 1000.0);
    std::fflush(stdout);
}

void PrintHelp(const char* self)
{
    std::printf("Usage: %s [--check | --save-icon FILE | --help | --version]\n"
                "Shows the e-book attached to this program in a window.\n\n"
                "  --check            decode every entry of the book and report, without a window\n"
                "  --save-icon FILE   write the reader's icon as a PNG picture\n"
                "  --help             show this help\n"
                "  --version          show the reader's version\n",
                self);
}

// The options that answer without a window; none when the window is wanted.
std::optional<int> RunOption(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintHelp(argv[0]);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Folivo Reader %.*s\n", int(folivo::AppInfo.AppVersion.size()),
                        folivo::AppInfo.AppVersion.data());
            return 0;
        }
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
    return std::nullopt;
}

// A program with no book (or a damaged one) says so on standard error, and
// in a message box where there is a screen to show one.
int SayNoBook(const std::string& error, int argc, char* argv[])
{
    std::fprintf(stderr, "%s\n", error.c_str());
    if (DisplayNamed()) {
        const DisplayWatch watch;
        QApplication app(argc, argv);
        QMessageBox::critical(nullptr, QStringLiteral("Folivo Reader"), QString::fromStdString(error));
    }
    return kExitNoBook;
}

// The names the settings are kept under, and the icons of the window and its buttons.
void SetUpApplication()
{
    QApplication::setOrganizationName(QStringLiteral("Tarnel"));
    QApplication::setApplicationName(QStringLiteral("Folivo Reader"));
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(IconAsImage())));
}

// The book's splash picture on the screen, unless it has none or asks for none.
std::unique_ptr<QSplashScreen> ShowSplash(const ReaderBook& book)
{
    if (book.Settings().Viewer.NoSplash())
        return nullptr;
    const std::optional<folivo::Bytes> bitmap = book.SplashBitmap();
    QPixmap picture;
    if (!bitmap || !picture.loadFromData(bitmap->data(), uint(bitmap->size()), "BMP"))
        return nullptr;
    auto splash = std::make_unique<QSplashScreen>(picture);
    splash->show();
    QApplication::processEvents();
    if (TraceOn())
        Trace(QStringLiteral("splash-shown\t%1x%2").arg(picture.width()).arg(picture.height()));
    TracePhase("splash-shown");
    return splash;
}

// The first page loaded ends the splash; each one is traced, and with
// FOLIVO_READER_TRACE=quit the program ends after the first.
void FollowLoads(ReaderWindow& window, std::unique_ptr<QSplashScreen>& splash)
{
    const bool quitAfterStart = qgetenv("FOLIVO_READER_TRACE") == "quit";
    QObject::connect(&window, &ReaderWindow::pageLoaded, &window,
                     [&window, &splash, quitAfterStart](const QUrl& url, const QString& title, bool ok) {
                         if (splash) {
                             splash->finish(&window);
                             splash.reset();
                         }
                         TracePhase("page-loaded");
                         if (TraceOn())
                             Trace(
                                 QStringLiteral("page-loaded\t%1\t%2\t%3")
                                     .arg(url.toString(), title, ok ? QStringLiteral("ok") : QStringLiteral("failed")));
                         if (quitAfterStart)
                             QApplication::quit();
                     });
    QObject::connect(window.Page(), &QWebEnginePage::loadStarted, &window, [] { TracePhase("load-started"); });
}

} // namespace

int main(int argc, char* argv[])
{
    TracePhase("main");
    if (const std::optional<int> answered = RunOption(argc, argv))
        return *answered;

    std::string error;
    std::unique_ptr<ReaderBook> book = OpenOwnBook(error);
    TracePhase("book-opened");
    if (!book)
        return SayNoBook(error, argc, argv);
    if (!DisplayNamed()) {
        std::fprintf(stderr, "%s\n", kNeedsDisplay);
        return kExitNoDisplay;
    }

    PrepareWebEngineEnvironment();
    RegisterBookScheme();
    std::unique_ptr<DisplayWatch> watch = std::make_unique<DisplayWatch>();
    QApplication app(argc, argv);
    watch.reset();
    TracePhase("application");
    SetUpApplication();

    std::unique_ptr<QSplashScreen> splash = ShowSplash(*book);
    // Without a splash, the window's frame stands on the screen while the
    // page view's engine starts.
    std::unique_ptr<StartFrame> frame;
    if (!splash) {
        frame = std::make_unique<StartFrame>(*book, QApplication::windowIcon());
        frame->ShowNow();
        TracePhase("frame-shown");
    }

    ReaderWindow window(std::move(book), std::make_unique<QSettings>(), ReaderWindow::FirstPage::AtOnce);
    TracePhase("window-made");
    if (frame)
        frame->HandOver(window);
    FollowLoads(window, splash);
    window.ShowAsBookWants();
    TracePhase("window-shown");
    if (TraceOn())
        Trace(QStringLiteral("window-title\t") + window.windowTitle());
    return QApplication::exec();
}
