#pragma once

#include <string_view>

namespace folivo {

// The program's fixed texts.
struct AppInfoTexts {
    std::string_view AppVersion = "2.1";
    std::string_view WebsiteHost = "www.tarnel.example";
    std::string_view WebsiteUrl = "https://www.tarnel.example/folivo/";
    std::string_view SupportEmail = "support@tarnel.example";
    std::string_view Company = "Tarnel Software";
    std::string_view CopyrightLine = "Copyright (C) 2026 Tarnel Software";
    std::string_view ProductTitle = "Folivo";
    // Ends in an open "ver=" parameter, so a value has to be appended.
    std::string_view UpgradeUrl = "https://www.tarnel.example/inf/upgrade.php?production=folivo&ver=";
    std::string_view RegistryRoot = "SOFTWARE\\Tarnel\\Folivo\\";
};

inline constexpr AppInfoTexts AppInfo {};

// Container entry names of a project and a book.
namespace entry {
inline constexpr std::string_view SourceInfo = "SourceInfo";
inline constexpr std::string_view SourceTree = "SourceTree";
inline constexpr std::string_view TOCTree = "TOCTree";
inline constexpr std::string_view AboutInfo = "AboutInfo";
inline constexpr std::string_view MenuOption = "MenuOption";
inline constexpr std::string_view ViewerOption = "ViewerOption";
inline constexpr std::string_view Global = "Global";
inline constexpr std::string_view Splash = "Splash";
inline constexpr std::string_view Language = "Language";
// The file rules of a project (FileRulesText): an entry of our own after the
// records, which readers that look their entries up by name never ask for.
inline constexpr std::string_view FileRules = "FileRules";
} // namespace entry

} // namespace folivo
