#include "book/EngineFlags.h"

#include <gtest/gtest.h>

namespace folivo::reader {
namespace {

TEST(EngineFlags, OnlyWhatTheMachineDoesNotNeedIsLeftOut)
{
    const struct {
        EngineSituation situation;
        std::string flags;
    } cases[] = {
        // A desktop with a GPU and the sandbox: nothing changes.
        {{"", true, false, ""}, ""},
        {{"--lang=de", true, false, "wayland"}, "--lang=de"},
        // No GPU (Xvfb on a server, a virtual machine), or an offscreen platform.
        {{"", false, false, ""}, "--disable-gpu"},
        {{"", true, false, "offscreen"}, "--disable-gpu"},
        // Without the sandbox there is no reason for the zygote; with it, it stays.
        {{"", true, true, ""}, "--no-zygote"},
        {{"", false, true, "xcb"}, "--disable-gpu --no-zygote"},
        // The user's own say wins.
        {{"--enable-gpu-rasterization", false, false, ""}, "--enable-gpu-rasterization"},
        {{"--use-gl=egl", false, false, ""}, "--use-gl=egl"},
        {{"--disable-gpu", false, true, ""}, "--disable-gpu --no-zygote"},
        {{"--zygote-cmd-prefix=x", true, true, ""}, "--zygote-cmd-prefix=x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngineFlags(c.situation), c.flags) << c.situation.givenFlags << " gpu " << c.situation.gpu
                                                     << " sandbox off " << c.situation.sandboxOff;
}

} // namespace
} // namespace folivo::reader
