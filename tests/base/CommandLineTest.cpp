/*
 * Checks how a command line becomes arguments and how the arguments decide what the program does
 * first. SplitArguments cuts text into arguments, ArgumentsOfCommandLine does so without the
 * leading program path, and RequestOfArguments looks at the resulting list to choose between
 * starting and printing.
 */
#include "base/CommandLine.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    QString text;
    QStringList arguments;
};

TEST(CommandLine, SplitsAtSpacesAndControlsKeepingQuotedStretches)
{
    // Quotes group text but do not end an argument, so x"a b"y is the one argument xa by. An empty
    // pair still counts as an argument, while a run of spaces yields none. A quote that is never
    // closed reaches to the end of the text.
    const SplitCase cases[] = {
        {QString(), {}},
        {QStringLiteral("   "), {}},
        {QStringLiteral("aa"), {QStringLiteral("aa")}},
        {QStringLiteral("  aa  bb "), {QStringLiteral("aa"), QStringLiteral("bb")}},
        {QStringLiteral("aa\tbb\r\ncc"),
         {QStringLiteral("aa"), QStringLiteral("bb"), QStringLiteral("cc")}},
        {QStringLiteral("\"a b\" c"), {QStringLiteral("a b"), QStringLiteral("c")}},
        {QStringLiteral("x\"a b\"y"), {QStringLiteral("xa by")}},
        {QStringLiteral("\"\" aa"), {QString(), QStringLiteral("aa")}},
        {QStringLiteral("\"open end"), {QStringLiteral("open end")}},
        {QStringLiteral("岚舟 通讯录"), {QStringLiteral("岚舟"), QStringLiteral("通讯录")}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(SplitArguments(c.text), c.arguments) << c.text.toStdString();
}

TEST(CommandLine, LeavesOutTheProgramPathQuotedOrNot)
{
    // The space inside the quoted path must not end the program name, or apps/hzvtxl would turn up
    // as an argument.
    EXPECT_EQ(ArgumentsOfCommandLine(QStringLiteral("\"/opt/my apps/hzvtxl\" aa")),
              QStringList{QStringLiteral("aa")});
    EXPECT_EQ(ArgumentsOfCommandLine(QStringLiteral("/opt/hzvtxl aa bb")),
              (QStringList{QStringLiteral("aa"), QStringLiteral("bb")}));
    // A path with nothing after it gives an empty list, not a list holding one empty string.
    EXPECT_EQ(ArgumentsOfCommandLine(QStringLiteral("\"/opt/my apps/hzvtxl\"")), QStringList());
    EXPECT_EQ(ArgumentsOfCommandLine(QString()), QStringList());
}

} // namespace

TEST(CommandLine, OnlyAFirstHelpOrVersionArgumentIsAnsweredWithoutStarting)
{
    // The match is exact and case-sensitive, and only the first argument counts: --help aa prints
    // the help, aa --help starts.
    const struct {
        QStringList arguments;
        CommandLineRequest request;
    } cases[] = {
        {{}, CommandLineRequest::Start},
        {{QStringLiteral("aa")}, CommandLineRequest::Start},
        {{QStringLiteral("--help")}, CommandLineRequest::PrintHelp},
        {{QStringLiteral("--version")}, CommandLineRequest::PrintVersion},
        {{QStringLiteral("--help"), QStringLiteral("aa")}, CommandLineRequest::PrintHelp},
        {{QStringLiteral("aa"), QStringLiteral("--help")}, CommandLineRequest::Start},
        {{QStringLiteral("--HELP")}, CommandLineRequest::Start},
        {{QStringLiteral("-help")}, CommandLineRequest::Start},
        {{QStringLiteral("--versions")}, CommandLineRequest::Start},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RequestOfArguments(c.arguments), c.request)
            << c.arguments.join(u' ').toStdString();
}
