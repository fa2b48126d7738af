#include "localization/MessageTable.h"

namespace folivo {

// Many of these keys are never asked for by the compiler itself: they name
// things of a compiled book (About fields, the reader's menus, contents and
// search) and reach translators through the language file template, which
// every book carries.
const std::vector<std::string>& DefaultMessageTable()
{
    static const std::vector<std::string> table = {
        "MSG_PAGE_TOC=TOC",
        "MSG_PAGE_MARK=Bookmark",
        "MSG_PAGE_SEARCH=Search",
        "MSG_BOOK_SN=eBook ID",
        "MSG_BOOK_ABOUT=About",
        "bkAuthorName=Author",
        "bkHomePage=Website",
        "bkeMail=eMail",
        "bkCopyRight=Copyright",
        "bkCaption=Information",
        "bkBuildTime=Build Time",
        "Save1=Saving...",
        "Compile1=Initializing...",
        "Compile2=File Writing...",
        "Compile3=Finishing...",
        "RM_COPY=Copy",
        "RM_PRINT=Print",
        "RM_VIEW_SRC=View Source",
        "RM_CODE=Encoding",
        "mkWebSite=Website",
        "mksupport=Support",
        "NewVersionFound=Newer version ($version) was found, do you want to download?",
        "note=Notice",
        "Save_Project=The project has changed. Do you want to save the changes?",
        // The key keeps the old program's spelling: this is its message table, key for key.
        "Complie_OK=The ebook is generated successfully, would you like open it for reading now?",
        "bkPassCancel=Cancel",
        "ChooseRoot=Choose The Root Folder",
        "ebook=eBook",
        "NewDoc=New Document",
        "source=Source",
        "search=Search",
        "include=Include",
        "toc=TOC",
        "path=Path",
    };
    return table;
}

} // namespace folivo
