#pragma once

// Writing a whole file so that a crash, a full disk or a size limit never leaves it half
// written: the bytes go to a temporary file beside it, which replaces it only when every byte
// is on disk.

#include <QByteArray>
#include <QString>

// A file that is replaced keeps its mode bits. False when the file could not be written;
// the old file, if any, is then untouched.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes);

// The same for a file only its owner may read and write (mode 0600), whatever the umask and
// the mode of the file it replaces.
bool WritePrivateFileAtomically(const QString& path, const QByteArray& bytes);
