/*
 * Creates the four editor pages under one parent; the braces fill ProjectPages by position, so
 * field order matters.
 */
#include "shell/ProjectPages.h"

#include "pages/AboutPage.h"
#include "pages/SourcePage.h"
#include "pages/ViewerMenuPage.h"
#include "pages/ViewerPage.h"

namespace folivo::gui {

ProjectPages CreateProjectPages(QWidget* parent)
{
    return {new TfrmSource(parent), new TfrmAbout(parent), new TfrmViewer(parent), new TfrmViewerMenu(parent)};
}

} // namespace folivo::gui
