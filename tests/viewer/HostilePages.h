#pragma once

#include <QString>

// The crafted pages of the hostile-book test. Each page records what its
// attempts came to in `window.results` (name -> what happened, with any text
// it could read: "read: …", "loaded WIDTH", "refused…", "unreadable", "blank") and
// sets its title to "done" once all have answered.
QString ProbeScript();
QString Page(const QString& title, const QString& script);
// Tries to read the file `disk` (a file: URL) and the site `web` every way.
QString DiskPage(const QString& disk, const QString& web);
// Asks the site for pictures, frames, scripts, data, a socket and a beacon.
QString RemotePage(const QString& web, quint16 port);
// Tries to leave for the site on its own, with links for a reader to click.
QString LeavePage(const QString& web);
