#pragma once

#include <string>
#include <string_view>

namespace folivo {

// The separator of disk paths on this platform. Book paths (entry names,
// start page, TOC paths) always use '\', whatever the platform.
inline constexpr char kPathSeparator = '/';
inline constexpr char kBookSeparator = '\\';

// Letter case of 8-bit text: ASCII A-Z only, since text is UTF-8 and has
// no other single-byte letters.
std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

bool FileExists(const std::string& path); // an existing file that is not a folder
bool DirectoryExists(const std::string& path);

// The path with the separator appended when it names an existing folder and
// does not already end with one; otherwise the path unchanged.
std::string AddSlashIfDir(const std::string& path);

// The book path of a file: both lower-cased, the base after AddSlashIfDir;
// when the base occurs in the path, the part after its first occurrence,
// otherwise the whole lower-cased path; separators become '\'.
std::string RelativeBookPath(const std::string& path, const std::string& baseFolder);

// A book path as the author reads it: with this platform's separator. The
// stored path keeps '\'.
std::string ShownBookPath(std::string_view bookPath);
// What the author typed as a book path, as it is stored: this platform's
// separator becomes '\'. A web address ("scheme://…", "mailto:…") is kept as
// typed, as its slashes are its own.
std::string BookPathFromShown(std::string_view shown);

// The extension of a path's last name, from its last dot, dot included;
// empty when the name has no dot.
std::string ExtractFileExt(std::string_view path);
std::string ExtractFileName(std::string_view path);
std::string ExtractFileDir(std::string_view path); // without the trailing separator
// A page of the book: a name ending in ".htm" or ".html", in any letter case.
bool IsPagePath(std::string_view path);

// The folder of the running program, with a trailing separator: the real
// path of the program file, so a program started through a link in bin/
// finds the files beside its real self.
std::string ProgramDir();

// The program folder of an installed Folivo (cmake --install, the package),
// as configured at build time, with a trailing separator; empty when the
// build names none.
std::string InstalledProgramDir();

// The user's folder for what the program keeps between runs that is neither
// a setting nor a document (the trace log): $XDG_STATE_HOME/folivo/, or
// ~/.local/state/folivo/ when that is unset or not absolute. Not created here.
std::string UserStateDir();
// The user's folder for what may be thrown away and made again (the book
// check's kept scans): $XDG_CACHE_HOME/folivo/, or ~/.cache/folivo/.
std::string UserCacheDir();
// The user's folder for the choices the desktop program and folivo-cli share
// (the interface language, the About details of new projects), apart from
// the program folder, which may be read-only: $XDG_CONFIG_HOME/folivo/, or
// ~/.config/folivo/. Not created here.
std::string UserConfigDir();

// Creates a folder and the folders above it that are missing, each readable
// by its owner only; answers whether the folder exists afterwards.
bool CreatePrivateFolders(const std::string& path);

// The platform's suffix of programs: ".exe" on Windows, empty here.
std::string_view ProgramSuffix();

} // namespace folivo
