#pragma once

#include <QString>
#include <QStringList>

namespace folivo::reader {

// Script that marks on a page what the book search found, by the search's
// own word rules: every part (SearchQuery::HighlightParts: words joined by
// a blank, a trailing '*' for a prefix) as whole words, a phrase across
// punctuation and inline elements, any letter case. Each occurrence becomes
// <mark class="folivo-hit"> (split where it crosses elements); the script
// scrolls to the first and answers the count of occurrences. An empty list
// removes the marks.
QString SearchHighlightScript(const QStringList& parts);

} // namespace folivo::reader
