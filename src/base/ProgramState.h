#pragma once

// The program-wide values and flags. Start-up sets the values; the windows read and set
// the flags. Everything runs on the GUI thread, so plain members do.

#include <QString>
#include <QStringList>

struct ProgramState final {
    // Values set at start-up.
    QString RunDirectory; // config.ini, data/, Skin/ (base/RunDirectory.h), no trailing separator
    QString ProgramVersion = QStringLiteral("3.03");
    QString SkinFilePath;     // empty until a skin is chosen
    QString SkinName;         // "蓝色" or "橙色"; empty until chosen
    QString DataFilePath;     // RunDirectory + "/data/txl.dat"
    QString DatabasePassword; // never shown, logged or written to config.ini
    QStringList Arguments;    // command-line arguments without the program path
    int QueryExactSearch = 0; // setting cxfs as a number
    int MainExactSearch = 0;  // setting cxfs1 as a number
    int AutoStartOn = 0;      // 1 while the autostart entry exists
    int ShowQueryAtStart = 0; // 1 while cxck is 1

    // Flags of the running program.
    int LoggedIn = 0;
    int CurrentContactId = 0;
    int CurrentRow = 0;
    int SearchResultsShown = 0;
    int QueryWindowPlaced = 0;
    int AboutFromMenu = 0;
};

// The one instance. Tests may reset it with `Program() = ProgramState{};`.
ProgramState& Program();
