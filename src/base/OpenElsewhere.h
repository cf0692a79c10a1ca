#pragma once

// Whether some other process of this user holds a file open. A database connection that
// sits idle holds no lock, so SQLite cannot tell; the process table can.

#include <QString>

// False where the system offers no way to look (and for processes of other users, whose
// open files are not ours to see).
bool FileOpenInOtherProcess(const QString& path);
