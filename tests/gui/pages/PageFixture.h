#pragma once

// What the page tests share: the program's own language files, a project,
// and screenshots for a person to look at.
#include "localization/MessageTable.h"
#include "localization/MultiLang.h"
#include "project/ProjectFile.h"

#include "ScriptedDialogs.h"
#include "Screenshots.h"
#include "TempDir.h"

#include <QSize>

#include <memory>

namespace folivo::gui::test {

inline std::unique_ptr<TMultiLang> ProgramLanguage()
{
    return std::make_unique<TMultiLang>(std::string(FOLIVO_SOURCE_DIR) + "/data/program/languages/language.ini",
                                        DefaultMessageTable());
}

// One page bound to a fresh project and shown, with a folder of its own and
// the dialogs answered by the test.
template <class Page>
struct BoundPage {
    folivo::test::TempDir dir;
    std::unique_ptr<TMultiLang> lang = ProgramLanguage();
    ProjectFile project {"eBook"};
    ScriptedDialogs dialogs;
    Page page;

    explicit BoundPage(QSize size)
    {
        page.Bind(project, *lang);
        page.resize(size);
        page.show();
    }

    // The page's widget of that name; a missing one ends the test program.
    template <class W>
    W* Get(const char* name) const
    {
        W* widget = page.template findChild<W*>(name);
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }
};

} // namespace folivo::gui::test
