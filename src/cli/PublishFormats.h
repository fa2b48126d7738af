#pragma once

#include <string>

namespace folivo {
class ProjectFile;
}

namespace folivo::cli {

// The outputs `folivo-cli build` can make of a project. The book program is
// the default; each other output is one function of its own file.
inline constexpr const char* kFormatBook = "book";
inline constexpr const char* kFormatEpub = "epub";
inline constexpr const char* kFormatWeb = "web";

struct PublishOptions {
    std::string Project; // as given
    std::string Output; // as given; required
    std::string Language; // as given; empty: the current language file
    bool Force = false;
    unsigned Threads = 0;
};

// Writes the web help of an opened project (PublishWeb.cpp).
int PublishWeb(const ProjectFile& project, const PublishOptions& options);

} // namespace folivo::cli
