/*
 * Reads the web help's own words from a book's language file, starting from the English defaults
 * and replacing those the file translates.
 */
#include "webhelp/HelpTexts.h"

#include "localization/IniFile.h"

namespace folivo::webhelp {

HelpTexts LoadHelpTexts(const std::string& languagePath)
{
    HelpTexts texts;
    if (languagePath.empty())
        return texts;
    const IniFile file = IniFile::Load(languagePath);
    // Each member's English default serves as both the key and the fallback, so changing a default
    // also changes the key looked up. A new text has to be added to this list too, or it stays
    // English.
    for (std::string* text : {&texts.Contents, &texts.Search, &texts.About, &texts.Page, &texts.Author, &texts.Website,
                              &texts.EMail, &texts.Copyright, &texts.BookId, &texts.BuildTime, &texts.PagesFound,
                              &texts.Loading, &texts.LoadFailed, &texts.FirstShown, &texts.Expand, &texts.Collapse})
        *text = file.ReadString("Language", *text, *text);
    return texts;
}

} // namespace folivo::webhelp
