/*
 * Each read or write builds a fresh IniFile from the current path, so no setting is cached here,
 * and numbers and flags alike go through SettingNumber.
 */
#include "base/Settings.h"

#include "base/IniFile.h"
#include "base/ProgramState.h"

#include <cmath>
#include <limits>

QString SettingsFilePath()
{
    // Before the run directory is known there is no settings file, not one at the root.
    if (Program().RunDirectory.isEmpty())
        return {};
    return Program().RunDirectory + QStringLiteral("/config.ini");
}

QString ReadSetting(const QString& section, const QString& key)
{
    return IniFile(SettingsFilePath()).Read(section, key);
}

bool WriteSetting(const QString& section, const QString& key, const QString& value)
{
    return IniFile(SettingsFilePath()).Write(section, key, value);
}

double SettingNumber(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0.0;
    return value;
}

int SettingAsInteger(const QString& text)
{
    const double value = std::trunc(SettingNumber(text));
    // Converting a double outside int's range is undefined, so the limits are tested before the
    // cast: "3000000000" gives 2147483647.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

bool SettingIsOne(const QString& text)
{
    // "1.00000001" counts as set; non-numeric text becomes 0 and so does not.
    return std::abs(SettingNumber(text) - 1.0) <= 1e-7;
}
