#pragma once

// What a test reads back from a file it had the program write.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tests {

// The file's bytes; empty when it cannot be read.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tests
