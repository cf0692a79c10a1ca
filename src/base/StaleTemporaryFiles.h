#pragma once

// The temporary files this program makes beside the files it replaces (the database
// template and compaction in data/, settings, stripe pictures, skin files) are renamed into
// place or removed when the write ends. A copy killed mid-write leaves them behind; the next
// start removes them. Only names the program itself makes are touched, and only once nobody
// has written to them for a while, so a write still going on elsewhere is left alone.

#include <QDateTime>
#include <QString>

// Removes the stale temporary files in the run folder, its data/ and Skin/ folders; gives
// how many were removed. A file counts as stale when it was last modified more than a
// minute before `now`.
int RemoveStaleTemporaryFiles(const QString& runDirectory,
                              const QDateTime& now = QDateTime::currentDateTimeUtc());
