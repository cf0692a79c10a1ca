#pragma once

// Splitting a command line into arguments the way the program always has: at spaces and
// control characters, with a stretch in double quotes forming one argument without its
// quotes ("" alone gives an empty argument, an unclosed quote runs to the end).

#include <QString>
#include <QStringList>

QStringList SplitArguments(const QString& text);

// The arguments of a whole command line, the program path (quoted or not) left out.
QStringList ArgumentsOfCommandLine(const QString& commandLine);
