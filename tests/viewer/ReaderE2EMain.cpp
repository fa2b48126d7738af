// The end-to-end driver of the reader: every class of tests in turn, each
// on windows of its own (run_e2e.sh runs it under Xvfb).

#include "ReaderE2EFixture.h"

#include "reading/BookUrl.h"
#include "ui/ReaderSetup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Without the engine's sandbox wherever the tests run; otherwise the
    // engine starts as the reader program starts it.
    using namespace folivo::reader;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    PrepareWebEngineEnvironment();
    RegisterBookScheme();
    QApplication app(argc, argv);
    int failed = 0;
    for (auto* run :
         {test::RunPagesTests, test::RunSearchTests, test::RunFilesTests, test::RunContentsTests, test::RunStateTests})
        failed += run(argc, argv) != 0;
    return failed;
}
