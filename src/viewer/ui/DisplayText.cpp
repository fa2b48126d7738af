#include "ui/DisplayText.h"

#include <QTextDocumentFragment>

namespace folivo::reader {

QString DisplayText(const QString& stored)
{
    if (!stored.contains(u'&'))
        return stored.simplified();
    // Only references are read as HTML: a '<' of the title stays a '<'.
    QString html = stored;
    html.replace(u'<', QLatin1String("&lt;"));
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

QString DisplayText(std::string_view stored)
{
    return DisplayText(QString::fromUtf8(stored.data(), qsizetype(stored.size())));
}

} // namespace folivo::reader
