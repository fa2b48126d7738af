#include "ui/PageScripts.h"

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

QString CountHitsScript() { return QStringLiteral("document.querySelectorAll('mark.folivo-hit').length"); }

} // namespace folivo::reader
