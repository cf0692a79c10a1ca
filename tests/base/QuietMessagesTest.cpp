/*
 * Checks which Qt messages still come out once the quiet handler is installed, in normal use and
 * with HZVTXL_DEBUG set. Record is installed before each InstallQuietMessageHandler call, and the
 * texts that get past the quiet handler are expected to arrive in `received`.
 */
#include "base/QuietMessages.h"
#include "base/IniFile.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList received;

void Record(QtMsgType, const QMessageLogContext&, const QString& message)
{
    received.append(message);
}

Q_LOGGING_CATEGORY(imageIo, "qt.gui.imageio")

} // namespace

TEST(QuietMessages, NormalOperationPrintsOnlyCriticalMessages)
{
    const QtMessageHandler saved = qInstallMessageHandler(Record);
    received.clear();
    // Reading and writing settings before the run folder is known: no file, no warning.
    IniFile(QString()).Read(QStringLiteral("txl"), QStringLiteral("cxck"));
    EXPECT_FALSE(IniFile(QString()).Write(QStringLiteral("txl"), QStringLiteral("cxck"),
                                          QStringLiteral("1")));
    EXPECT_TRUE(received.isEmpty()) << received.join(u'|').toStdString();

    // Cleared before the install, so a value from the developer's own shell cannot turn this half
    // into the diagnosis case.
    qunsetenv("HZVTXL_DEBUG");
    InstallQuietMessageHandler();
    qWarning("a warning");
    qInfo("an info");
    qCInfo(imageIo, "libpng warning: iCCP: known incorrect sRGB profile");
    qCritical("a critical message");
    EXPECT_EQ(received, QStringList{QStringLiteral("a critical message")});

    // For diagnosis everything gets through.
    qInstallMessageHandler(Record);
    // Still holds the critical message from above, which would spoil the exact comparison below.
    received.clear();
    qputenv("HZVTXL_DEBUG", "1");
    InstallQuietMessageHandler();
    qWarning("a warning");
    EXPECT_EQ(received, QStringList{QStringLiteral("a warning")});
    qunsetenv("HZVTXL_DEBUG");
    qInstallMessageHandler(saved);
}
