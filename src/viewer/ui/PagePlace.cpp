/*
 * Builds two JavaScript expressions for a page to evaluate; nothing runs here. Both measure
 * elements against the top of the view, keep the nearest one above and the nearest one below, and
 * choose between them. The section script embeds the place script and falls back on its answer.
 */
#include "ui/PagePlace.h"

namespace folivo::reader {

// Tops are relative to the view, and up to 8 pixels below its edge still count as above. In a view
// 900 high, tops of -300 and 200 give the one at -300. The lower one wins only within the top
// third (200 < 300) and if nothing is above or that is over a view away, say at -1200.
QString CurrentPlaceScript()
{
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

// Unlike in the place script, a heading in the top third wins however near the one above is. To
// find a place for it, the walk back over earlier siblings stops at the first with text, since an
// anchor beyond that would belong to other content. The fallback goes in at %1, so the script must
// hold no other such marker.
QString CurrentSectionScript()
{
    return QStringLiteral(R"JS((function (fallback) {
  if (!document.body) return JSON.stringify({ place: '', heading: '' });
  const slack = 8;
  let above = null, aboveTop = -Infinity, below = null, belowTop = Infinity;
  for (const h of document.querySelectorAll('h1, h2, h3, h4, h5, h6')) {
    const top = h.getBoundingClientRect().top;
    if (top <= slack) {
      if (top > aboveTop) { aboveTop = top; above = h; }
    } else if (top < belowTop) {
      belowTop = top; below = h;
    }
  }
  // A heading in the top third of the view names the section begun there.
  const heading = below && belowTop < window.innerHeight / 3 ? below : above;
  if (!heading) return JSON.stringify({ place: fallback, heading: '' });
  const placeOf = (h) => {
    if (h.id) return h.id;
    const inner = h.querySelector('[id], a[name]');
    if (inner) return inner.id || inner.getAttribute('name');
    // "<section id=...><h2>": the element the heading opens.
    const parent = h.parentElement;
    if (parent && parent.id && parent.firstElementChild === h) return parent.id;
    for (let before = h.previousElementSibling; before; before = before.previousElementSibling) {
      if (before.textContent.trim()) break;
      const id = before.id || before.getAttribute('name');
      if (id) return id;
    }
    return '';
  };
  const text = (heading.textContent || '').replace(/\s+/g, ' ').trim();
  // At the top of the page the place is the page itself.
  const place = window.scrollY < 2 ? '' : placeOf(heading) || fallback;
  return JSON.stringify({ place, heading: text });
})(%1))JS")
        .arg(CurrentPlaceScript());
}

} // namespace folivo::reader
