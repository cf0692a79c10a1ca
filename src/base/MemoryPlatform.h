#pragma once

// A platform held in memory, for tests of code that starts at login, reads the product key
// or places windows by the taskbar.

#include "base/Platform.h"

#include <QMap>

class MemoryPlatform final : public Platform {
public:
    QString ReadAutoStart(const QString& name) override { return autoStart.value(name); }
    bool WriteAutoStart(const QString& name, const QString& arguments) override
    {
        if (failWrites)
            return false;
        autoStart.insert(name, AutoStartCommandLine(arguments));
        return true;
    }
    bool DeleteAutoStart(const QString& name) override
    {
        if (failWrites)
            return false;
        autoStart.remove(name);
        return true;
    }
    QString AutoStartCommandLine(const QString& arguments) const override
    {
        return u'"' + programPath + u'"' + arguments;
    }
    ProductKey ReadProductKey() override { return productKey; }
    bool WriteProductKey(const ProductKey& key) override
    {
        if (failWrites)
            return false;
        productKey = key;
        return true;
    }
    int TaskbarHeight() const override { return taskbarHeight; }

    QString programPath = QStringLiteral("/opt/hzvtxl/hzvtxl");
    QMap<QString, QString> autoStart; // name -> command line
    ProductKey productKey;
    int taskbarHeight = 0;
    bool failWrites = false;
};
