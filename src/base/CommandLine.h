#pragma once

// Splitting a command line into arguments the way the program always has: at spaces and
// control characters, with a stretch in double quotes forming one argument without its
// quotes ("" alone gives an empty argument, an unclosed quote runs to the end).

#include <QString>
#include <QStringList>

QStringList SplitArguments(const QString& text);

// The arguments of a whole command line, the program path (quoted or not) left out.
QStringList ArgumentsOfCommandLine(const QString& commandLine);

// What a command line asks of the program before anything else runs. --help and --version
// only print (no display, no window, no file touched); every other command line starts the
// program, which reads its arguments itself (the login start "aa").
enum class CommandLineRequest { Start, PrintHelp, PrintVersion };

// `arguments` leaves the program path out; only the first argument counts.
CommandLineRequest RequestOfArguments(const QStringList& arguments);

// The texts printed for PrintHelp and PrintVersion, each ending in a newline.
QString UsageText();
QString VersionText();
