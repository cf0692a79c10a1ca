#include "base/Settings.h"

#include "base/IniFile.h"
#include "base/ProgramState.h"

#include <QDateTime>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

// A write within this long before a reading may share its stamp with the reading (coarse
// file-system clocks); such a reading is checked against the file again at each read.
constexpr qint64 kStampGrainNs = 2'000'000'000;

// config.ini as last read or written by this process. Reads come from here while the file's
// stamp is unchanged; another copy of the program replacing the file changes the stamp, and
// the next read takes the file again. The GUI and the sync thread share it under the lock.
class SettingsCopy final {
public:
    QString Read(const QString& path, const QString& section, const QString& key)
    {
        const std::lock_guard lock(mutex_);
        if (path.isEmpty())
            return {};
        if (!Current(path)) {
            Keep(path, IniFile(path).ReadVersion());
            loads_.fetch_add(1, std::memory_order_relaxed);
        }
        return version_.document.Value(section, key);
    }

    bool Write(const QString& path, const QString& section, const QString& key,
               const QString& value)
    {
        const std::lock_guard lock(mutex_);
        IniFile::Version written;
        if (!IniFile(path).Write(section, key, value, &written)) {
            path_.clear(); // the file may have changed all the same: read it again
            return false;
        }
        Keep(path, std::move(written));
        return true;
    }

    quint64 Loads() const { return loads_.load(std::memory_order_relaxed); }

private:
    bool Current(const QString& path) const
    {
        if (path != path_ || StampOf(path) != version_.stamp)
            return false;
        // A stamp taken too soon after the write it shows could also be the stamp of a
        // second write in the same clock tick.
        return !version_.stamp.exists || keptAtNs_ - version_.stamp.modifiedNs >= kStampGrainNs;
    }

    void Keep(const QString& path, IniFile::Version version)
    {
        path_ = path;
        version_ = std::move(version);
        keptAtNs_ = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
    }

    std::mutex mutex_;
    QString path_;
    IniFile::Version version_;
    qint64 keptAtNs_ = 0;
    std::atomic<quint64> loads_{0};
};

SettingsCopy& Copy()
{
    static SettingsCopy copy;
    return copy;
}

} // namespace

QString SettingsFilePath()
{
    // Before the run directory is known there is no settings file, not one at the root.
    if (Program().RunDirectory.isEmpty())
        return {};
    return Program().RunDirectory + QStringLiteral("/config.ini");
}

QString ReadSetting(const QString& section, const QString& key)
{
    return Copy().Read(SettingsFilePath(), section, key);
}

bool WriteSetting(const QString& section, const QString& key, const QString& value)
{
    const QString path = SettingsFilePath();
    if (path.isEmpty())
        return false;
    return Copy().Write(path, section, key, value);
}

quint64 SettingsFileLoads()
{
    return Copy().Loads();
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
