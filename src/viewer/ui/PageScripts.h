#pragma once

#include <QString>
#include <QStringList>

namespace folivo::reader {

// Script run in every page and frame of a book that forbids copying: no
// selection, no copy or cut events, no dragging of text or pictures.
QString NoCopyScript();

// Script answering the number of marks on the page.
QString CountHitsScript();

} // namespace folivo::reader
