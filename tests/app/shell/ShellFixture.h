#pragma once

// A program start in a temporary run folder (data/ and Skin/ as the build makes them), with
// the desktop services held in memory and a guard name of its own, so tests never touch the
// real home, the real autostart entry or a running copy.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/HostWindow.h"
#include "app/StartUp.h"
#include "base/IniFile.h"
#include "base/MemoryPlatform.h"
#include "base/ProgramState.h"
#include "base/Settings.h"
#include "data/MainData.h"
#include "skin/SkinEntryTable.h"
#include "support/FileBytes.h"
#include "support/InstanceName.h"
#include "toolkit/TrayIcon.h"
#include "toolkit/Window.h"

namespace shelltest {

using tests::UniqueInstanceName;

// Lets deleteLater() and queued work run.
inline void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

using tests::FileBytes;

inline bool WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runFolder.isValid());
        ASSERT_TRUE(QDir(runFolder.path()).mkpath(QStringLiteral("data")));
        ASSERT_TRUE(QDir(runFolder.path()).mkpath(QStringLiteral("Skin")));
        Program() = ProgramState{};
        Program().RunDirectory = RunDirectory();
        platform.programPath = RunDirectory() + QStringLiteral("/hzvtxl");
        SetCurrentPlatform(&platform);
        // A desktop with a notification area unless a test says otherwise.
        tk::TrayIcon::OverrideAvailable(true);
    }

    void TearDown() override
    {
        for (tk::Window* window : tk::Window::All())
            window->Destroy();
        Settle();
        ReleaseMainData();
        skin::SkinEntries().Clear();
        SetCurrentPlatform(nullptr);
        tk::TrayIcon::OverrideAvailable(std::nullopt);
        Program() = ProgramState{};
    }

    QString RunDirectory() const { return runFolder.path(); }
    QString RunPath(const QString& relative) const { return RunDirectory() + u'/' + relative; }

    StartOptions Options(const QStringList& arguments = {}) const
    {
        return StartOptions{RunDirectory(), arguments, instanceName};
    }

    // HostWindow loaded as the program entry loads it; the start-up sequence has run.
    HostWindow* Start(const QStringList& arguments = {})
    {
        auto* host = new HostWindow(Options(arguments));
        host->LoadModeless(false);
        return host;
    }

    QString Setting(const char* section, const char* key) const
    {
        return ReadSetting(QString::fromLatin1(section), QString::fromLatin1(key));
    }

    QTemporaryDir runFolder;
    MemoryPlatform platform;
    QString instanceName = UniqueInstanceName();
};

} // namespace shelltest
