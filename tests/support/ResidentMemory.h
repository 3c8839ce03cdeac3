#pragma once

#include <QFile>
#include <algorithm>

// This process's own resident memory in kilobytes: its anonymous and shared
// pages (heap, thread stacks, sound buffers), not the pages of the libraries
// and files it maps. The kernel drops those and reads them back as the machine
// needs; on a busy machine they moved VmRSS by megabytes either way within a
// ride that grew the process's own pages by a few hundred kilobytes. -1 when
// the kernel does not tell.
inline long ownResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    long kb = -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:") || line.startsWith("RssShmem:"))
            kb = std::max(kb, 0L) +
                 line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLong();
    return kb;
}
