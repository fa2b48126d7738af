/*
 * Completes the given engine flags with those the situation calls for, leaving alone any subject
 * the given text already touches.
 */
#include "book/EngineFlags.h"

namespace folivo::reader {

namespace {

// A plain substring test: "--disable-gpu-compositing" also counts as a mention of "gpu", and then
// "--disable-gpu" is not added.
bool Mentions(const std::string& flags, const char* word) { return flags.find(word) != std::string::npos; }

void Add(std::string& flags, const char* flag)
{
    if (!flags.empty())
        flags += ' ';
    flags += flag;
}

} // namespace

std::string EngineFlags(const EngineSituation& s)
{
    std::string flags = s.givenFlags;
    const bool softwareDisplay = s.platform == "offscreen" || s.platform == "minimal" || s.platform == "vnc";
    // "--enable-gpu…", "--use-gl=…", "--ignore-gpu-blocklist": the user wants a say in the GPU.
    if ((!s.gpu || softwareDisplay) && !Mentions(flags, "gpu") && !Mentions(flags, "--use-gl"))
        Add(flags, "--disable-gpu");
    if (s.sandboxOff && !Mentions(flags, "zygote"))
        Add(flags, "--no-zygote");
    return flags;
}

} // namespace folivo::reader
