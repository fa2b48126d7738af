#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace folivo {

// The address a style sheet or a srcset names, as the EPUB names it; none
// when it is not in the EPUB.
using AddressRewrite = std::function<std::optional<std::string>(std::string_view)>;

// A style sheet (a file, a <style> element or a style attribute) with the
// address of every url(…) and @import rewritten; the rest stays byte for
// byte, comments and other strings included. An address that is not in
// the EPUB makes its url(…) `none` and its @import rule go.
std::string CssWithAddresses(std::string_view css, const AddressRewrite& rewrite);

// A srcset ("a.png 1x, b.png 2x") with every candidate's address
// rewritten; a candidate whose picture is not in the EPUB is left out
// (empty when none is left).
std::string SrcsetWithAddresses(std::string_view srcset, const AddressRewrite& rewrite);

} // namespace folivo
