#pragma once

// The platform on a Linux desktop: an XDG autostart entry for starting at login, QSettings
// for the product key, the primary screen for the taskbar height.

#include "base/Platform.h"

#include <QByteArray>

class LinuxPlatform final : public Platform {
public:
    // An empty program path means the running program's own file.
    explicit LinuxPlatform(QString programPath = QString());

    QString ReadAutoStart(const QString& name) override;
    bool WriteAutoStart(const QString& name, const QString& arguments) override;
    bool DeleteAutoStart(const QString& name) override;
    QString AutoStartCommandLine(const QString& arguments) const override;
    ProductKey ReadProductKey() override;
    bool WriteProductKey(const ProductKey& key) override;
    int TaskbarHeight() const override;

    QString ProgramPath() const;
    // $XDG_CONFIG_HOME/autostart/<name>.desktop (~/.config when unset); empty for a name
    // that is not a plain file name.
    static QString AutoStartFilePath(const QString& name);

private:
    QString programPath_;
};

// The desktop entry that runs `program` with `arguments` appended at login.
QByteArray AutoStartEntry(const QString& program, const QString& arguments);
// The command line of an entry: the program path in double quotes as the Windows build
// stored it, then the arguments; empty when the entry is disabled or has no Exec line.
QString CommandLineOfEntry(const QByteArray& entry);
