#pragma once

// The program-wide values and flags. Start-up sets the values; the windows read and set
// the flags. Everything runs on the GUI thread, so plain members do.

#include <QString>

#include "base/ProgramVersion.h"
#include <QStringList>

struct ProgramState final {
    // Values set at start-up.
    QString RunDirectory; // config.ini, data/, Skin/ (base/RunDirectory.h), no trailing separator
    QString ProgramVersion = ProgramVersionText;
    QString SkinFilePath;          // empty until a skin is chosen
    QString SkinName;              // "蓝色" or "橙色"; empty until chosen
    QString DataFilePath;          // RunDirectory + "/data/txl.dat"
    QString DatabasePassword;      // never shown, logged or written to config.ini
    QStringList Arguments;         // command-line arguments without the program path
    bool QueryExactSearch = false; // setting cxfs, as a number, is 1
    bool MainExactSearch = false;  // setting cxfs1, as a number, is 1
    bool AutoStartOn = false;      // while the autostart entry exists
    bool ShowQueryAtStart = false; // while cxck is 1

    // Flags of the running program.
    bool LoggedIn = false;
    int CurrentContactId = 0;
    int CurrentRow = 0;
    bool SearchResultsShown = false;
    bool QueryWindowPlaced = false;
    bool AboutFromMenu = false;
    bool SyncPassRunning = false; // a sync pass works on the book from its own thread
};

// The one instance. Tests may reset it with `Program() = ProgramState{};`.
ProgramState& Program();
