/*
 * Holds the JavaScript that the reader hands to its pages, as strings; nothing here runs it.
 */
#include "ui/PageScripts.h"

namespace folivo::reader {

QString NoCopyScript()
{
    // The listeners sit on window in the capture phase, so they run ahead of handlers on elements
    // inside the page, and stopImmediatePropagation keeps the event from reaching those. Since
    // adopt looks for the sheet before adding it, the second call at DOMContentLoaded changes
    // nothing when the sheet is still there.
    return QStringLiteral(R"JS((function () {
  const stop = (e) => { e.preventDefault(); e.stopImmediatePropagation(); };
  for (const type of ['copy', 'cut', 'dragstart', 'selectstart'])
    window.addEventListener(type, stop, true);
  const css = '*, *::before, *::after { -webkit-user-select: none !important; user-select: none !important;'
            + ' -webkit-user-drag: none !important; }';
  // The document's own sheet from its creation, before the page has one
  // element: a style element added once the page is read would have the
  // engine work out the style of every element a second time (on a page of
  // megabytes a third more time than the page itself). A page that sets
  // the document's sheets itself gets this one back when it is read.
  const sheet = new CSSStyleSheet();
  sheet.replaceSync(css);
  const adopt = () => {
    if (!document.adoptedStyleSheets.includes(sheet))
      document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
  };
  adopt();
  document.addEventListener('DOMContentLoaded', adopt);
})();)JS");
}

QString CountHitsScript() { return QStringLiteral("document.querySelectorAll('mark.folivo-hit').length"); }

} // namespace folivo::reader
