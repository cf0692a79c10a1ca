#pragma once

// The program's settings file, config.ini in the run directory, and the way its values are
// read as numbers and flags. Every key the program uses is a short pinyin name in one of the
// sections txl, tip, pf, cx and tb; each reader applies its own default to the empty text.

#include <QString>

// Program().RunDirectory + "/config.ini"; empty (nothing read or written) while the run
// directory is unset. Tests point it at a folder of their own through RunDirectory.
QString SettingsFilePath();

// The value, or the empty text when the file, section or key is missing. The file is read
// once and kept in memory (safe from any thread) until its stamp shows another writer, such
// as a second copy of the program, changed it.
QString ReadSetting(const QString& section, const QString& key);

// Creates the file and section when needed; false when the file could not be written.
// Callers ignore a failed write: the defaults then apply on the next start. The copy in
// memory follows the file as written, with every key other writers left in it.
bool WriteSetting(const QString& section, const QString& key, const QString& value);

// How many times the settings file has been read from disk in this process.
quint64 SettingsFileLoads();

// A setting read as a number: empty or non-numeric text gives 0.
double SettingNumber(const QString& text);

// The number truncated toward zero (and held within int).
int SettingAsInteger(const QString& text);

// A flag counts as set when its number is within 1e-7 of 1.
bool SettingIsOne(const QString& text);

// The same, reading the setting first.
inline int ReadSettingAsInteger(const QString& section, const QString& key)
{
    return SettingAsInteger(ReadSetting(section, key));
}
inline bool ReadSettingIsOne(const QString& section, const QString& key)
{
    return SettingIsOne(ReadSetting(section, key));
}
