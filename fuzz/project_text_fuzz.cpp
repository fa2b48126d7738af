// The texts an author hands to folivo-cli: the TOC outline and the project's
// JSON form. Either is read whole or refused with FormatError; whatever is
// read writes back to text that reads again the same.

#include "io/Error.h"
#include "project/ProjectText.h"
#include "project/TocOutline.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace folivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TocTree toc;
    try {
        TocFromOutline(toc, text, "fuzz.txt");
        const std::string written = TocToOutline(toc);
        TocTree again;
        TocFromOutline(again, written, "written.txt");
        if (TocToOutline(again) != written)
            std::abort();
    } catch (const FormatError&) {
    }

    ProjectFile project("eBook");
    try {
        ProjectFromText(project, text, "/book", "fuzz.json");
        const std::string written = ProjectToText(project, "/book");
        ProjectFile again("eBook");
        ProjectFromText(again, written, "/book", "written.json");
        if (ProjectToText(again, "/book") != written)
            std::abort();
    } catch (const FormatError&) {
    }
    return 0;
}
