#include "base/CommandLine.h"

namespace {

bool IsSeparator(QChar c)
{
    return c == u' ' || c.unicode() < 0x20 || c.unicode() == 0x7f;
}

} // namespace

QStringList SplitArguments(const QString& text)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;
    for (const QChar c : text) {
        if (c == u'"') {
            inQuotes = !inQuotes;
            inArgument = true;
        } else if (!inQuotes && IsSeparator(c)) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QStringList ArgumentsOfCommandLine(const QString& commandLine)
{
    QStringList arguments = SplitArguments(commandLine);
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return arguments;
}
