/*
 * Splits a command line into arguments and decides from the first one whether to start the program
 * or only print a text. ArgumentsOfCommandLine runs SplitArguments over the whole line and drops
 * the program path, which leaves a list of the shape RequestOfArguments expects.
 */
#include "base/CommandLine.h"

#include "base/ProgramVersion.h"

namespace {

// Tabs, line breaks and DEL separate too, but wider Unicode spaces such as U+3000 stay part of an
// argument.
bool IsSeparator(QChar c)
{
    return c == u' ' || c.unicode() < 0x20 || c.unicode() == 0x7f;
}

} // namespace

QStringList SplitArguments(const QString& text)
{
    QStringList arguments;
    QString current;
    // Kept apart from whether current is empty, so "" yields an empty argument while a run of
    // spaces yields none.
    bool inArgument = false;
    bool inQuotes = false;
    for (const QChar c : text) {
        if (c == u'"') {
            // Quotes switch the state and are not copied, so a"b c"d becomes the single argument
            // ab cd.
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
    // The last argument has no separator after it to trigger the append in the loop.
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QStringList ArgumentsOfCommandLine(const QString& commandLine)
{
    QStringList arguments = SplitArguments(commandLine);
    // An empty command line has no program path, and removeFirst needs a non-empty list.
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return arguments;
}

// The match is exact and case-sensitive, so "aa --help" and "--HELP" both give Start.
CommandLineRequest RequestOfArguments(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return CommandLineRequest::Start;
    if (arguments.first() == QStringLiteral("--help"))
        return CommandLineRequest::PrintHelp;
    if (arguments.first() == QStringLiteral("--version"))
        return CommandLineRequest::PrintVersion;
    return CommandLineRequest::Start;
}

QString UsageText()
{
    return QStringLiteral(
        "用法：hzvtxl [aa | --help | --version] [文件…]\n"
        "Usage: hzvtxl [aa | --help | --version] [FILE…]\n"
        "\n"
        "岚舟通讯录：常驻通知区域、带快速查询窗口的加密通讯录。\n"
        "岚舟通讯录 is an address book with a quick-query window that lives in the\n"
        "notification area.\n"
        "\n"
        "  aa          登录时启动：不显示启动画面，主窗口保持隐藏\n"
        "              start at login: no splash, the main window stays hidden\n"
        "  --help      显示本说明后退出 / print this help and exit\n"
        "  --version   显示版本后退出 / print the version and exit\n"
        "  文件 FILE   .vcf、.csv、.xls 或 .xlsx 文件：登录后询问是否导入其中的联系人\n"
        "              （程序已在运行时由运行中的程序询问）\n"
        "              a .vcf, .csv, .xls or .xlsx file: after the login the program\n"
        "              asks whether to import its contacts (a running copy asks)\n"
        "\n"
        "退出：主窗口的 × 或托盘图标菜单的“退出”。详见 man hzvtxl。\n"
        "To quit: the main window's × or 退出 in the tray icon's menu. See man hzvtxl.\n");
}

QString VersionText()
{
    return QStringLiteral("岚舟通讯录 (hzvtxl) ") + ProgramVersionText + u'\n';
}
