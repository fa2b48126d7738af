/*
 * Compares the program's first argument with the switches, ignoring case, before looking for a
 * file of that name; whatever matches nothing yields the default request.
 */
#include "shell/CommandLine.h"

#include <QFileInfo>

namespace folivo::gui {

StartRequest ParseStartRequest(const QStringList& arguments)
{
    // Index 0 is the program itself.
    if (arguments.size() < 2)
        return {};
    const QString& first = arguments.at(1);
    if (first.compare(QLatin1String("/debug"), Qt::CaseInsensitive) == 0)
        return {StartRequest::Kind::Debug, {}};
    if (first.compare(QLatin1String("/saveform"), Qt::CaseInsensitive) == 0)
        return {StartRequest::Kind::SaveForm, {}};
    if (QFileInfo(first).isFile())
        return {StartRequest::Kind::OpenProject, first};
    return {};
}

} // namespace folivo::gui
