#pragma once

#include <QProcess>
#include <QString>
#include <QTest>

namespace folivo::reader::test {

// A picture of the screen for people to look at, when FOLIVO_E2E_SHOTS names a folder.
inline void Screenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("FOLIVO_E2E_SHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(500);
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), folder + u'/' + name});
}

} // namespace folivo::reader::test
