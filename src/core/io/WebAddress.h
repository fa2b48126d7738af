#pragma once

#include <string>
#include <string_view>

namespace folivo {

// The address a web-site setting names, as the browser is to open it (the
// distributor's "ProductLink", a book's home page). Text that starts with a
// scheme ("https:", "mailto:") is kept; any other text is a web site, so
// "https://" goes in front: "www.books.example" must not open as a file
// beside the program. "host:port" is a site, not a scheme. Blanks around the
// text are dropped; blank text gives `whenBlank`.
std::string WebAddress(std::string_view text, std::string_view whenBlank = {});

// The scheme of an address WebAddress gives, lower-cased ("" when none).
std::string AddressScheme(std::string_view address);

} // namespace folivo
