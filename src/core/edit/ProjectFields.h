#pragma once

#include "edit/ProjectEdit.h"
#include "io/Error.h"
#include "project/ProjectFile.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// A key that no field has, or a value that a field cannot take: the
// caller's wrong usage rather than a bad file. The message names the key.
class FieldError : public Error {
public:
    using Error::Error;
};

enum class FieldKind : uint8_t {
    Folder, // the source folder: chosen as "Browse" chooses it (rescan)
    StartPage, // a book path below the source folder, ticked as the Start cell
    Path, // a file path, stored absolute; must fit 255 bytes
    Text, // a short text, cut to 255 bytes
    LongText, // the About page's free text, cut to 5119 UTF-16 units
    Flag, // true or false
    Number, // a whole number, clamped to the page's 0..1024
    Compression, // none, fastest, default, smallest
    DateTime, // local "YYYY-MM-DDTHH:MM:SS" (or a date alone), or "now"
    BookId, // "new" (a fresh ID) or an ID in the same brace form
};

// One setting of the editor pages, named as `info --json` names it.
struct ProjectField {
    std::string_view Group; // "source", "viewer", "menu" or "about"
    std::string_view Name; // unique over all groups
    FieldKind Kind;
    std::string_view Help;
};

// Every field, in the order settings are applied: the folder first, since
// choosing it resets the start page and the book.
std::span<const ProjectField> ProjectFields();
// By its name or "group.name"; raises FieldError naming an unknown key.
const ProjectField& FindProjectField(std::string_view key);

// The field's value as saving the project would store it, as text: flags
// "true"/"false", numbers in decimal, compression by name, the build time
// as local "YYYY-MM-DDTHH:MM:SS".
std::string GetProjectField(const ProjectFile& project, const ProjectField& field);

struct FieldAssignment {
    const ProjectField* Field = nullptr;
    std::string Value;
};

// "KEY=VALUE"; raises FieldError for text without '=' or an unknown key.
FieldAssignment ParseFieldAssignment(std::string_view text);
// "true"/"1" or "false"/"0"; raises FieldError naming the key otherwise.
bool ParseFieldFlag(std::string_view key, std::string_view value);
// Compression codes by name: none 0, fastest 1, default 2, smallest 3.
std::optional<uint8_t> CompressionCodeOf(std::string_view name);
std::string CompressionNameOf(uint8_t code); // "unknown" for other codes

// Sets the fields as the pages set them, in table order whatever the order
// given: texts are cut (with a warning), numbers clamped (with a warning),
// icon and splash files checked, paths made absolute against the current
// folder. Setting a title, icon or splash also ticks its box unless the
// same call sets that box's flag; setting one button of a radio pair to
// true clears the other. Answers the warnings. Raises FieldError for a key
// given twice or a value of the wrong kind, Error/IoError/FormatError for a
// file or page the rules refuse; the project may then be half changed, so
// the caller saves nothing.
EditWarnings SetProjectFields(ProjectFile& project, const std::vector<FieldAssignment>& assignments);

} // namespace folivo
