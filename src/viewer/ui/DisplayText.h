#pragma once

#include <QString>

#include <string_view>

namespace folivo::reader {

// A title as a list shows it: character references ("&#8212;", "&lt;",
// "&amp;") resolved, white space folded. Titles taken from HTML keep them
// as written; what is stored stays so, only its display changes.
QString DisplayText(std::string_view stored);
QString DisplayText(const QString& stored);

} // namespace folivo::reader
