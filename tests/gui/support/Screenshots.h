#pragma once

#include <QDir>
#include <QString>
#include <QTest>
#include <QWidget>

namespace folivo::gui::test {

// Saves what the widget shows as NAME.png into $FOLIVO_SCREENSHOT_DIR, when
// set, for a person to look at.
inline void SaveScreenshot(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("FOLIVO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QVERIFY(widget->grab().save(dir + '/' + name + ".png"));
}

} // namespace folivo::gui::test
