#pragma once

#include <string>
#include <utility>
#include <vector>

namespace folivo::reader {

// What the page view's engine would start that a reader does not need.
struct EngineSituation {
    std::string givenFlags; // QTWEBENGINE_CHROMIUM_FLAGS as the user set them
    bool gpu = false; // a GPU the engine could render with
    bool sandboxOff = false; // the engine runs without its sandbox (as root, or so asked)
    std::string platform; // QT_QPA_PLATFORM
};

// The engine flags the reader starts with: the user's own, then
//  --disable-gpu where there is no GPU (a software display: Xvfb, offscreen),
//    so the engine does not set up a GL renderer it would only emulate;
//  --no-zygote where the sandbox is off anyway, so no process is started
//    only to fork the page's process from (with the sandbox on the zygote is
//    part of it and stays).
// A flag the user already gave, or its opposite, is left to the user.
std::string EngineFlags(const EngineSituation& situation);

// The toolkit's settings (environment variables, name and value) for the
// same situation. Where the engine draws without a GPU, the page view's
// scene is drawn in software (QT_QUICK_BACKEND=software) and the X platform
// loads no GL (QT_XCB_GL_INTEGRATION=none): otherwise making the application
// object loads and starts a whole software GL stack only to share a context
// that nothing draws with. None where the user gave the engine a GPU flag of
// their own; the caller leaves any variable the user set as it is.
std::vector<std::pair<std::string, std::string>> ToolkitSettings(const EngineSituation& situation);

} // namespace folivo::reader
