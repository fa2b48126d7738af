#pragma once

#include "project/Records.h"

#include <string>
#include <vector>

namespace folivo {

// The About texts a new project starts with: the author's own once kept with
// "Use as my defaults" (the desktop program's About page), otherwise the
// program vendor's. A book built without a look at its About page credits
// whoever these name, so the book check says when that is the vendor.
struct AboutDefaults {
    std::string Author;
    std::string HomePage;
    std::string EMail;
    std::string CopyRight;
    friend bool operator==(const AboutDefaults&, const AboutDefaults&) = default;
};

AboutDefaults VendorAboutDefaults();

// Where the author's own defaults are kept: UserConfigDir() + "defaults.json".
std::string AboutDefaultsFile();

// The defaults kept in the file; the vendor's when there is none. Raises
// IoError when the file is there but cannot be read, FormatError when it
// holds something else than what SaveAboutDefaults writes.
AboutDefaults LoadAboutDefaults(const std::string& path);
// As LoadAboutDefaults on AboutDefaultsFile(), with the vendor's in place of
// a file that cannot serve (a new project is always made).
AboutDefaults KeptAboutDefaults();
// Why the author's kept defaults cannot serve (the error of LoadAboutDefaults
// on AboutDefaultsFile(), naming the file); empty when they serve or none are
// kept. A new project then has the vendor's, which the caller says.
std::string AboutDefaultsProblem();

// Keeps the four texts of the record as the defaults of every new project,
// replacing the file whole (its folder made when missing). Raises IoError.
void SaveAboutDefaults(const AboutInfo& about, const std::string& path);

void ApplyAboutDefaults(AboutInfo& about, const AboutDefaults& defaults);

// The About fields ("Author", "Website", "eMail", "Copyright") that still
// hold the vendor's text, in that order.
std::vector<std::string> VendorAboutFields(const AboutInfo& about);

} // namespace folivo
