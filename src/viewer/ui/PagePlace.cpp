/*
 * Supplies the script with which the window asks a page for the anchor nearest to what the reader
 * is looking at.
 */
#include "ui/PagePlace.h"

namespace folivo::reader {

QString CurrentPlaceScript()
{
    // In a window 900 pixels high, an anchor 200 below the top wins over one 1000 above it, but
    // not over one 500 above.
    return QStringLiteral(R"JS((function () {
  if (!document.body || window.scrollY < 2) return '';
  const slack = 8;
  let above = '', aboveTop = -Infinity, below = '', belowTop = Infinity;
  for (const el of document.querySelectorAll('[id], a[name]')) {
    const name = el.id || el.getAttribute('name');
    if (!name) continue;
    const top = el.getBoundingClientRect().top;
    if (top <= slack) {
      if (top > aboveTop) { aboveTop = top; above = name; }
    } else if (top < belowTop) {
      belowTop = top; below = name;
    }
  }
  // A heading just inside the top of the view marks the place as well.
  if (below && belowTop < window.innerHeight / 3 && (!above || aboveTop < -window.innerHeight)) return below;
  return above;
})())JS");
}

} // namespace folivo::reader
