#include "ui/PageScripts.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace folivo::reader {

QString NoCopyScript()
{
    return QStringLiteral(R"JS((function () {
  const stop = (e) => { e.preventDefault(); e.stopImmediatePropagation(); };
  for (const type of ['copy', 'cut', 'dragstart', 'selectstart'])
    window.addEventListener(type, stop, true);
  const css = '*, *::before, *::after { -webkit-user-select: none !important; user-select: none !important;'
            + ' -webkit-user-drag: none !important; }';
  const add = () => {
    const style = document.createElement('style');
    style.textContent = css;
    (document.head || document.documentElement).appendChild(style);
  };
  if (document.documentElement) add(); else document.addEventListener('DOMContentLoaded', add);
})();)JS");
}

QString HighlightScript(const QStringList& words)
{
    const QString list = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(words)).toJson(QJsonDocument::Compact));
    return QStringLiteral(R"JS((function (words) {
  for (const mark of Array.from(document.querySelectorAll('mark.folivo-hit')))
    mark.replaceWith(document.createTextNode(mark.textContent));
  if (!document.body) return 0;
  document.body.normalize();
  words = words.filter((w) => w.length > 0);
  if (words.length === 0) return 0;
  const escape = (w) => w.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const pattern = new RegExp(words.map(escape).join('|'), 'giu');
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
    acceptNode: (n) => /^(SCRIPT|STYLE|NOSCRIPT|TEXTAREA|TITLE)$/.test(n.parentNode.nodeName)
      ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT });
  const nodes = [];
  while (walker.nextNode()) nodes.push(walker.currentNode);
  let count = 0, first = null;
  for (const node of nodes) {
    const text = node.nodeValue;
    const parts = document.createDocumentFragment();
    let last = 0, match;
    pattern.lastIndex = 0;
    while ((match = pattern.exec(text)) !== null) {
      parts.appendChild(document.createTextNode(text.slice(last, match.index)));
      const mark = document.createElement('mark');
      mark.className = 'folivo-hit';
      mark.textContent = match[0];
      parts.appendChild(mark);
      if (!first) first = mark;
      ++count;
      last = match.index + match[0].length;
    }
    if (last > 0) {
      parts.appendChild(document.createTextNode(text.slice(last)));
      node.parentNode.replaceChild(parts, node);
    }
  }
  if (first) first.scrollIntoView({ block: 'center' });
  return count;
})(%1))JS").arg(list);
}

QString CountHitsScript()
{
    return QStringLiteral("document.querySelectorAll('mark.folivo-hit').length");
}

} // namespace folivo::reader
