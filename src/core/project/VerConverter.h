#pragma once

#include "io/Stream.h"
#include "project/EBookSet.h"
#include "project/XmlStore.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace folivo {

// The settings of a version 1.0 (XML) project, by dotted path below the root.
namespace v1key {
inline constexpr std::string_view Author = "user_settings.about.author";
inline constexpr std::string_view BookId = "user_settings.ebookid";
inline constexpr std::string_view HomePage = "user_settings.about.web_page";
inline constexpr std::string_view EMail = "user_settings.about.email";
inline constexpr std::string_view CopyRight = "user_settings.about.copy_right";
inline constexpr std::string_view Misc = "user_settings.about.misc";
inline constexpr std::string_view MakeTime = "user_settings.about.make_time";
inline constexpr std::string_view HomeDir = "user_settings.home_dir";
inline constexpr std::string_view HomePageFile = "user_settings.home_page";
inline constexpr std::string_view OutputDir = "user_settings.output_dir";
inline constexpr std::string_view CompressType = "user_settings.compresstype";
inline constexpr std::string_view Title = "user_settings.skin.title";
inline constexpr std::string_view Icon = "user_settings.skin.icon";
inline constexpr std::string_view Splash = "user_settings.skin.splash";
inline constexpr std::string_view Left = "user_settings.skin.left";
inline constexpr std::string_view Top = "user_settings.skin.top";
inline constexpr std::string_view Height = "user_settings.skin.height";
inline constexpr std::string_view Width = "user_settings.skin.width";
inline constexpr std::string_view WindowStyle = "user_settings.skin.windowstyle";
inline constexpr std::string_view PrintAllow = "security.global.print_allow";
inline constexpr std::string_view CopyAllow = "security.global.copy_allow";
inline constexpr std::string_view SourceAccess = "security.global.source_access";
} // namespace v1key

// Typed access to the settings of a version 1.0 document. Every getter
// raises FormatError naming the path when the document has no value there
// or the value is not of the key's type.
class t_eb_data_control {
public:
    // The first value GetValues gives for the path.
    std::string Text(std::string_view path) const;
    // A signed 32-bit decimal; blanks around it are allowed.
    int32_t WholeNumber(std::string_view path) const;
    // Days since 1899-12-30 as a decimal number with "." or "," as separator.
    double DateTime(std::string_view path) const;
    // True when the value, trimmed of spaces and lower-cased, is "true".
    bool Switch(std::string_view path) const;

protected:
    TDXMLInfo store_;
};

// Reads a version 1.0 project's XML text from a stream.
class TeBookSet_File : public t_eb_data_control {
public:
    // From the stream's position to its end; lines are joined with CR LF.
    void LoadFromXMLStream(Stream& stream);
};

// Tells the two project file versions apart and turns a version 1.0 file
// into a settings object.
class TemVerConverter {
public:
    static constexpr double Version1 = 1.0;
    static constexpr double Version2 = 2.0;

    // 1.0 when the first byte is 5 or more and bytes 1 to 5 are "ebook";
    // a stream shorter than 20 bytes raises FormatError.
    static double GetVersion(Stream& stream);
    // The converted project, or nullptr for a version 2.0 file.
    static std::unique_ptr<TeBookSet2> Convert(Stream& stream);
};

} // namespace folivo
