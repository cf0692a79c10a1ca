#pragma once

// The process's peak resident memory, for the benchmarks' counters.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace bench {

// VmHWM of /proc/self/status in bytes, 0 where it cannot be read.
inline double PeakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024.0;
    return 0;
}

} // namespace bench
