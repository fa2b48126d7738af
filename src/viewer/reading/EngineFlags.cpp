#include "reading/EngineFlags.h"

namespace folivo::reader {

namespace {

bool Mentions(const std::string& flags, const char* word) { return flags.find(word) != std::string::npos; }

void Add(std::string& flags, const char* flag)
{
    if (!flags.empty())
        flags += ' ';
    flags += flag;
}

// Whether the reader turns the engine's GPU off: there is none to use, and
// the user's flags ("--enable-gpu…", "--use-gl=…", "--ignore-gpu-blocklist")
// do not ask for a say in it.
bool LeaveOutGpu(const EngineSituation& s)
{
    const bool softwareDisplay = s.platform == "offscreen" || s.platform == "minimal" || s.platform == "vnc";
    return (!s.gpu || softwareDisplay) && !Mentions(s.givenFlags, "gpu") && !Mentions(s.givenFlags, "--use-gl");
}

} // namespace

std::string EngineFlags(const EngineSituation& s)
{
    std::string flags = s.givenFlags;
    if (LeaveOutGpu(s))
        Add(flags, "--disable-gpu");
    if (s.sandboxOff && !Mentions(flags, "zygote"))
        Add(flags, "--no-zygote");
    return flags;
}

std::vector<std::pair<std::string, std::string>> ToolkitSettings(const EngineSituation& s)
{
    if (!LeaveOutGpu(s))
        return {};
    return {{"QT_QUICK_BACKEND", "software"}, {"QT_XCB_GL_INTEGRATION", "none"}};
}

} // namespace folivo::reader
