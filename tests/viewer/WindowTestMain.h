#pragma once

// The main() of a Qt Test suite that drives the reader's window: the web
// engine starts as the reader program starts it (its environment and the
// book:// scheme before the application object), without the sandbox, which
// a test run as root cannot have.

#include "ui/ReaderSetup.h"

#include <QApplication>
#include <QTest>

namespace folivo::reader::test {

template <class Suite>
int RunWindowSuite(int argc, char* argv[])
{
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    PrepareWebEngineEnvironment();
    RegisterBookScheme();
    QApplication app(argc, argv);
    Suite suite;
    return QTest::qExec(&suite, argc, argv);
}

} // namespace folivo::reader::test
