#pragma once

#include <string>
#include <string_view>

namespace folivo {

// Text and attribute values as XML writes them (characters XML 1.0 cannot
// hold are left out).
void AppendXmlText(std::string& out, std::string_view text);
// The text without the characters XML 1.0 cannot hold (C0 controls but
// tab, line feed and carriage return; U+FFFE and U+FFFF become U+FFFD).
std::string XmlCharacters(std::string_view text);
void AppendXmlAttribute(std::string& out, std::string_view value);

} // namespace folivo
