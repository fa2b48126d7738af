/*
 * Supplies the style sheet of the frame page as one string, which PublishWebHelp writes beside the
 * script; it lays the side panel and the page frame next to each other and gives a visible form to
 * the states the script sets.
 */
#include "webhelp/HelpAssets.h"

namespace folivo::webhelp {

// The view points into a string literal, so it stays valid for the whole run and nobody has to
// free it.
std::string_view HelpStyle()
{
    // Several rules answer to the script: "closed" on an entry hides its nested list, "current"
    // marks the entry of the open page, aria-selected underlines the active tab, and the hidden
    // attribute takes a panel out of the layout. Renaming one of these here without changing
    // HelpScript leaves the state set but invisible. The .twisty margin pulls the button into the
    // list's indent, so titles with and without a branch line up.
    return R"css(html, body { height: 100%; margin: 0; }
body { display: flex; font: 14px/1.4 system-ui, sans-serif; color: #222; background: #fff; }
#side { width: 22em; min-width: 12em; max-width: 60%; resize: horizontal; overflow: auto; display: flex;
  flex-direction: column; border-right: 1px solid #ccc; background: #f7f7f7; }
#side header h1 { font-size: 1.1em; margin: 0; padding: .6em .8em; }
#tabs { display: flex; border-bottom: 1px solid #ccc; padding: 0 .4em; }
#tabs button { flex: 1; border: 0; background: none; padding: .4em; cursor: pointer; font: inherit;
  border-bottom: 2px solid transparent; }
#tabs button[aria-selected="true"] { border-bottom-color: #2a6ebb; font-weight: bold; }
.panel { padding: .4em .6em; overflow: auto; flex: 1; }
.panel[hidden] { display: none; }
#page { flex: 1; border: 0; height: 100%; }
ul.toc, ul.toc ul { list-style: none; margin: 0; padding-left: 1.1em; }
ul.toc { padding-left: 1.2em; }
ul.toc li { margin: 0; }
ul.toc li > .twisty { display: inline-block; width: 1em; margin-left: -1.1em; cursor: pointer; color: #666;
  border: 0; background: none; padding: 0; font: inherit; }
ul.toc li.closed > ul { display: none; }
ul.toc a, ul.toc .group { display: inline-block; padding: 1px 3px; border-radius: 3px; color: #1a4f8b;
  text-decoration: none; }
ul.toc .group { color: #444; }
ul.toc a:hover { text-decoration: underline; }
ul.toc a.current { background: #2a6ebb; color: #fff; }
#search-box { width: 100%; box-sizing: border-box; padding: .3em; font: inherit; }
#search-status { color: #555; margin: .4em 0; }
#search-results { padding-left: 1.4em; margin: 0; }
#search-results li { margin-bottom: .6em; }
#search-results a { color: #1a4f8b; }
#search-results .where { color: #080; font-size: .85em; word-break: break-all; }
#search-results .summary { color: #444; font-size: .9em; margin: .1em 0 0; }
#about dt { font-weight: bold; margin-top: .4em; }
#about dd { margin-left: 0; word-break: break-word; }
#about .misc { white-space: normal; }
)css";
}

} // namespace folivo::webhelp
