/*
 * Supplies the About texts for new projects from a JSON file of the user's, or from the program's
 * fixed texts when there is no such file. LoadAboutDefaults does the strict reading and raises
 * errors; KeptAboutDefaults and AboutDefaultsProblem both call it on the same path, one replacing
 * a failure with the vendor's texts and the other returning its message. SaveAboutDefaults writes
 * the form that the loader expects. VendorAboutFields compares a record with the vendor's texts.
 */
#include "project/AboutDefaults.h"

#include "io/AtomicFile.h"
#include "io/Error.h"
#include "io/Json.h"
#include "io/Paths.h"
#include "project/AppInfo.h"

#include <fstream>
#include <sstream>

namespace folivo {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

} // namespace

AboutDefaults VendorAboutDefaults()
{
    // The bare host is used, not the full URL, so VendorAboutFields also finds it inside a longer
    // address.
    return {std::string(AppInfo.Company), std::string(AppInfo.WebsiteHost), std::string(AppInfo.SupportEmail),
            std::string(AppInfo.CopyrightLine)};
}

std::string AboutDefaultsFile() { return UserConfigDir() + "defaults.json"; }

AboutDefaults LoadAboutDefaults(const std::string& path)
{
    if (!FileExists(path))
        return VendorAboutDefaults();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open shows in the state of the stream. An empty file passes this check and is
    // refused as a format error below.
    if (!in || in.bad())
        throw IoError("Cannot read the About defaults " + Quoted(path));
    // With exceptions turned off, malformed text gives a discarded value. That is no object, so it
    // ends in the same FormatError as a missing "about".
    const Json json = Json::parse(text.str(), nullptr, false);
    const auto about = json.is_object() ? json.find("about") : json.end();
    if (about == json.end() || !about->is_object())
        throw FormatError(Quoted(path) + " holds no About defaults (an object \"about\")");
    // Starts with four empty texts: a key missing from the file leaves its field empty and does
    // not bring in the vendor's text.
    AboutDefaults kept;
    const auto take = [&](const char* key, std::string& field) {
        const auto value = about->find(key);
        if (value == about->end())
            return;
        if (!value->is_string())
            throw FormatError(Quoted(path) + ": \"" + key + "\" is not a text");
        field = value->get<std::string>();
    };
    take("author", kept.Author);
    take("homePage", kept.HomePage);
    take("email", kept.EMail);
    take("copyright", kept.CopyRight);
    return kept;
}

// A failure replaces all four texts together; the vendor's are never mixed with some read from a
// damaged file.
AboutDefaults KeptAboutDefaults()
{
    try {
        return LoadAboutDefaults(AboutDefaultsFile());
    } catch (const Error&) {
        return VendorAboutDefaults();
    }
}

std::string AboutDefaultsProblem()
{
    try {
        // Only the outcome matters here. The file is read anew, so the answer describes it as it
        // is at this call.
        LoadAboutDefaults(AboutDefaultsFile());
        return {};
    } catch (const Error& e) {
        return e.what();
    }
}

void SaveAboutDefaults(const AboutInfo& about, const std::string& path)
{
    Json json;
    // Texts as the record keeps them; a byte that is no UTF-8 is kept as U+FFFD.
    json["about"] = {{"author", about.Author()},
                     {"homePage", about.HomePage()},
                     {"email", about.EMail()},
                     {"copyright", about.CopyRight()}};
    const std::string text = JsonDocumentText(json);
    // The folder must exist before the file can be put in it.
    if (!CreatePrivateFolders(ExtractFileDir(path)))
        throw IoError("Cannot make the folder " + Quoted(ExtractFileDir(path)) + " for the About defaults");
    ReplaceFileContents(path, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// All four fields are overwritten, also by empty defaults.
void ApplyAboutDefaults(AboutInfo& about, const AboutDefaults& defaults)
{
    about.SetAuthor(defaults.Author);
    about.SetHomePage(defaults.HomePage);
    about.SetEMail(defaults.EMail);
    about.SetCopyRight(defaults.CopyRight);
}

std::vector<std::string> VendorAboutFields(const AboutInfo& about)
{
    const AboutDefaults vendor = VendorAboutDefaults();
    std::vector<std::string> fields;
    // The vendor's name inside a longer text ("Copyright (C) 2026 Tarnel
    // Software, and me") still credits the vendor.
    const auto holds = [](const std::string& text, const std::string& vendorText) {
        // An empty vendor text must be ruled out first, since find reports an empty text as
        // present in every string. The comparison is case-sensitive.
        return !vendorText.empty() && text.find(vendorText) != std::string::npos;
    };
    if (holds(about.Author(), vendor.Author))
        fields.push_back("Author");
    if (holds(about.HomePage(), vendor.HomePage))
        fields.push_back("Website");
    if (holds(about.EMail(), vendor.EMail))
        fields.push_back("eMail");
    if (holds(about.CopyRight(), vendor.CopyRight) || holds(about.CopyRight(), vendor.Author))
        fields.push_back("Copyright");
    return fields;
}

} // namespace folivo
