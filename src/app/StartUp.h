#pragma once

// The steps of the start-up sequence that decide what the program writes and remembers
// before its first window appears. HostWindow runs them in order; each is separate so the
// tests can check one at a time.

#include <QString>
#include <QStringList>

// Where and as what the program starts.
struct StartOptions final {
    QString runDirectory;  // the run folder, without a trailing separator
    QStringList arguments; // the command-line arguments, the program path left out
    QString instanceName;  // the single-instance guard's name
};

// The options of this process. `programDirectory` is the folder of the program file itself
// (QCoreApplication::applicationDirPath(): neither the current folder nor that of a link or
// of argv[0]); the run directory is chosen from it (base/RunDirectory.h). The run directory
// and the guard name can be overridden by HZVTXL_RUN_DIRECTORY and HZVTXL_INSTANCE_NAME,
// which the tests use to run the real program against a folder of their own without meeting
// a copy the developer has open.
StartOptions OptionsOfProcess(const QStringList& applicationArguments,
                              const QString& programDirectory);

// The start argument of a start at login: "aa", compared exactly.
QString AutoStartArgument();
bool IsStartedAtLogin(const QStringList& arguments);

// Rewrites the product key and both skin files after a version change; otherwise writes
// only a missing skin file. Failed writes are ignored.
void RefreshProductKeyAndSkinFiles();

// Writes a built-in skin ("blue" or "orange") to Skin/ in the run directory; false when
// it could not be written.
bool WriteBuiltinSkinFile(const QString& name);
QString SkinFilePathOf(const QString& fileName);

// The skin file of a colour name: "蓝色" blue.hskn, "橙色" orange.hskn; empty otherwise.
QString SkinFileForColour(const QString& colourName);

// pf/pfys ("橙色" when empty, also when it cannot be stored) picks SkinName and
// SkinFilePath; any other name leaves them.
void ChooseStartSkin();

// Loads the chosen skin file. One that does not load is written again from the built-in copy
// and loaded; when it cannot be written the built-in copy is loaded from memory. False only
// when no skin is chosen or nothing loads, so the first painting ends the program.
bool LoadStartSkin();

// DataFilePath and DatabasePassword.
void SetDataFileValues();

// True when the data file exists but changes to it cannot be saved: the file, or the folder
// where the database keeps its journal while it writes, is read-only for this user.
bool DataFileIsReadOnly();
// The notice shown at start-up for such a file.
QString ReadOnlyDataFileMessage();

// QueryExactSearch, MainExactSearch, AutoStartOn (the login entry rewritten when it no
// longer matches this program) and ShowQueryAtStart (cxck, "1" when empty, even when the
// settings file cannot be written).
void ReadStartUpSettings();
