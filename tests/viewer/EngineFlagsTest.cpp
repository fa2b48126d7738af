#include "reading/EngineFlags.h"

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

TEST(EngineFlags, OnlyWhatTheMachineDoesNotNeedIsLeftOut)
{
    const struct {
        EngineSituation situation;
        std::string flags;
        bool softwareToolkit;
    } cases[] = {
        // A desktop with a GPU and the sandbox: nothing changes.
        {{"", true, false, ""}, "", false},
        {{"--lang=de", true, false, "wayland"}, "--lang=de", false},
        // No GPU (Xvfb on a server, a virtual machine), or an offscreen
        // platform: no GPU for the engine and no GL for the toolkit either.
        {{"", false, false, ""}, "--disable-gpu", true},
        {{"", true, false, "offscreen"}, "--disable-gpu", true},
        // Without the sandbox there is no reason for the zygote; with it, it stays.
        {{"", true, true, ""}, "--no-zygote", false},
        {{"", false, true, "xcb"}, "--disable-gpu --no-zygote", true},
        // The user's own say wins.
        {{"--enable-gpu-rasterization", false, false, ""}, "--enable-gpu-rasterization", false},
        {{"--use-gl=egl", false, false, ""}, "--use-gl=egl", false},
        {{"--disable-gpu", false, true, ""}, "--disable-gpu --no-zygote", false},
        {{"--zygote-cmd-prefix=x", true, true, ""}, "--zygote-cmd-prefix=x", false},
    };
    using Settings = std::vector<std::pair<std::string, std::string>>;
    const Settings software = {{"QT_QUICK_BACKEND", "software"}, {"QT_XCB_GL_INTEGRATION", "none"}};
    for (const auto& c : cases) {
        EXPECT_EQ(EngineFlags(c.situation), c.flags)
            << c.situation.givenFlags << " gpu " << c.situation.gpu << " sandbox off " << c.situation.sandboxOff;
        EXPECT_EQ(ToolkitSettings(c.situation), c.softwareToolkit ? software : Settings {})
            << c.situation.givenFlags << " gpu " << c.situation.gpu << " platform " << c.situation.platform;
    }
}

} // namespace
} // namespace folivo::reader
