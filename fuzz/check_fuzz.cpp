// The book check's page reading over arbitrary bytes: charset decoding, the
// HTML5 parse and the url() scan must give a result for any input, and every
// reference found must resolve without failing.
#include "check/PageScan.h"
#include "check/CheckInputs.h"
#include "check/LinkResolver.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace folivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PageScan scan = ScanHtml(PageTextAsUtf8(bytes));
    std::vector<RawReference> css;
    ScanCssUrls(bytes, 1, css);

    CheckInputs inputs;
    inputs.Files.push_back({"sub\\page.html", "sub\\Page.html", "", 0, true});
    inputs.Files.push_back({"index.html", "index.html", "", 0, true});
    const LinkResolver resolver(inputs);
    for (const RawReference& ref : scan.References)
        resolver.Resolve(0, scan.Base, ref.Text);
    for (const RawReference& ref : css)
        resolver.Resolve(0, "", ref.Text);
    return 0;
}
