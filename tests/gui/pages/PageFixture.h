#pragma once

// What the page tests share: the program's own language files, a project,
// and screenshots for a person to look at.
#include "localization/MessageTable.h"
#include "localization/MultiLang.h"
#include "project/ProjectFile.h"

#include <QDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace folivo::gui::test {

inline std::unique_ptr<TMultiLang> ProgramLanguage()
{
    return std::make_unique<TMultiLang>(std::string(FOLIVO_SOURCE_DIR) + "/data/program/languages/language.ini",
                                        DefaultMessageTable());
}

// Writes the widget as it is painted into $FOLIVO_SCREENSHOT_DIR/name.png
// when that folder is set.
inline void Screenshot(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("FOLIVO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(widget.grab().save(folder + "/" + name + ".png"));
}

} // namespace folivo::gui::test
