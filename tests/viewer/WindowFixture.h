#pragma once

// A reader window on a small book made in the test (BookFixture.h), for the
// Qt Test suites that drive the window's real widgets under Xvfb.

#include "BookFixture.h"
#include "E2EScreenshot.h"

#include "reading/ReaderBook.h"
#include "ui/ReaderPage.h"
#include "ui/ReaderWindow.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace folivo::reader::test {

inline constexpr int kLoadTimeout = 30000;

// A book of these pages (relative path, HTML), the first one its start page.
inline std::unique_ptr<ReaderWindow> MakeWindow(const folivo::test::TempDir& dir,
                                                std::vector<std::pair<std::string, std::string>> pages, bool allowPrint,
                                                const std::string& name = "book")
{
    folivo::test::BookSpec recipe;
    recipe.project.Source.SetStartPage(pages.front().first);
    recipe.project.Menu.SetAllowPrint(allowPrint);
    // In the order of names, as the compiler includes them (the book's index is looked up so).
    std::sort(pages.begin(), pages.end());
    recipe.files = std::move(pages);
    const std::string path = folivo::test::WriteBook(dir, recipe, name);
    auto settings = std::make_unique<QSettings>(QString::fromStdString(dir / (name + ".conf")), QSettings::IniFormat);
    auto window =
        std::make_unique<ReaderWindow>(ReaderBook::Open(path, std::string(kDefaultContentKey)), std::move(settings));
    window->Page()->SetExternalOpener([](const QUrl&) {});
    window->resize(1000, 700);
    window->show();
    return window;
}

// Opens a page and waits until it has loaded.
inline bool OpenAndWait(ReaderWindow& window, const std::string& path)
{
    QSignalSpy loaded(&window, &ReaderWindow::pageLoaded);
    window.OpenPage(path);
    return loaded.wait(kLoadTimeout) && loaded.last().at(2).toBool();
}

} // namespace folivo::reader::test
