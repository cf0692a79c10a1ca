#pragma once

// What the program needs of the desktop it runs on, apart from windows: starting at login,
// the product key that records the installed version, and the height of the taskbar. The
// shell reaches it through CurrentPlatform(); tests install a MemoryPlatform.

#include <QRect>
#include <QString>

// The values kept under the product key.
struct ProductKey final {
    QString Path;    // the run directory followed by a separator
    QString Name;    // "岚舟通讯录"
    QString Version; // the ProgramVersion that last started
};

class Platform {
public:
    virtual ~Platform() = default;

    // The command line registered to start at login under that name, in the form
    // "<program path in double quotes><arguments>"; empty when none is registered.
    virtual QString ReadAutoStart(const QString& name) = 0;
    // Registers the quoted program path followed by `arguments` (the program passes " aa").
    virtual bool WriteAutoStart(const QString& name, const QString& arguments) = 0;
    virtual bool DeleteAutoStart(const QString& name) = 0;
    // What WriteAutoStart would register now, for comparing with ReadAutoStart.
    virtual QString AutoStartCommandLine(const QString& arguments) const = 0;

    // A missing key or value reads as the empty text.
    virtual ProductKey ReadProductKey() = 0;
    virtual bool WriteProductKey(const ProductKey& key) = 0;

    // Height in pixels of the panel along the bottom of the primary screen; 0 when there is
    // none. Windows that sit just above the taskbar use it.
    virtual int TaskbarHeight() const = 0;
};

// The height of the strip that a screen's available area leaves free at its bottom edge.
int BottomStripHeight(const QRect& geometry, const QRect& available);

// The name and arguments the program registers for starting at login.
inline QString AutoStartName()
{
    return QStringLiteral("hzvtxl");
}
inline QString AutoStartArguments()
{
    return QStringLiteral(" aa");
}

// The platform in use: the desktop's own unless a test installed another.
Platform& CurrentPlatform();
// The desktop's own platform; the build picks its implementation (LinuxPlatform.cpp on
// Linux, StubPlatform.cpp elsewhere).
Platform& DesktopPlatform();
// Installs `platform` (not owned); nullptr goes back to the desktop's own.
void SetCurrentPlatform(Platform* platform);

// Height of the panel along the bottom of the primary screen of the platform in use; 0 when
// there is none.
int TaskbarHeight();
