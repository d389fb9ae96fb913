#pragma once

#include <QByteArrayList>
#include <QFile>
#include <QTest>

// The lines of /proc/self/maps that name a file containing `part`: what this
// process has mapped (libraries, plugins, fonts).
inline void mappedFiles(const QByteArray& part, QByteArrayList& lines)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains(part)) {
            lines.append(line);
        }
    }
}
