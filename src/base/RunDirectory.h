#pragma once

// Where the program keeps config.ini, data/ and Skin/. A program folder that already holds
// an address book (data/txl.dat) or its settings (config.ini) is the run folder, writable or
// not. A copy in a folder of its own which the user can write (the build's run/ folder, an
// unpacked portable copy, recognised by its Skin folder) keeps everything beside the program
// file as well. An installed copy (/usr/bin, /opt/...) keeps them in the per-user data folder
// instead.

#include <QString>

// `path` without trailing separators; "/" stays.
QString WithoutTrailingSeparator(QString path);

// $XDG_DATA_HOME/hzvtxl, or ~/.local/share/hzvtxl when the variable is unset or relative.
QString UserRunDirectory();

// The run folder for a program file in `programDirectory`, without a trailing separator.
// A writable program folder chosen for its book gets back a missing Skin or data folder. The
// per-user folder is created with its Skin and data folders when it is chosen; should that
// fail, the program's own folder is kept (and start-up reports the missing skins).
QString ChooseRunDirectory(const QString& programDirectory);
