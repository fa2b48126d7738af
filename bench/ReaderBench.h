#pragma once

// What the reader's benches share: a figure line, waiting in the event loop,
// and memory figures from /proc.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QString>

#include <cstdio>
#include <functional>

namespace folivo::reader::bench {

// One figure as "name<TAB>value", seen at once by whoever reads the output.
inline void Figure(const char* name, double value)
{
    std::printf("%s\t%.1f\n", name, value);
    std::fflush(stdout);
}

// Waits in the event loop until `done` holds or `ms` have passed.
inline bool WaitFor(const std::function<bool()>& done, int ms = 900000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The kilobytes a line "Field: N kB" of a /proc file gives; -1 when the
// file or the line is not there (a process that has ended).
inline long ProcKb(const QString& file, const char* field)
{
    QFile proc(file);
    if (!proc.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name(field);
    for (const QByteArray& line : proc.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').first().toLong();
    return -1;
}

// This process's resident memory, and its proportional share (shared pages
// counted by the share of each process that maps them), in kB.
inline long RssKb() { return ProcKb(QStringLiteral("/proc/self/status"), "VmRSS:"); }
inline long PssKb(long long pid) { return ProcKb(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), "Pss:"); }

} // namespace folivo::reader::bench
