/*
 * Holds the named entries of the loaded skin in memory and turns them into bytes or colours for
 * callers. Names and data are two parallel lists matched by index, with names kept as GBK bytes,
 * so lookups encode the name first. The free functions work on one shared table; GetEntry treats
 * an empty table as fatal, while FindEntry just returns empty bytes.
 */
#include "skin/SkinEntryTable.h"

#include "base/Gbk.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace skin {

namespace {

void DefaultFatal(const QString& message)
{
    std::fputs(message.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    std::exit(1);
}

SkinFatalHandler& FatalHandler()
{
    static SkinFatalHandler handler = DefaultFatal;
    return handler;
}

} // namespace

QStringList SkinEntryTable::Names() const
{
    QStringList names;
    names.reserve(names_.size());
    for (const QByteArray& name : names_) {
        names << gbk::Decode(name);
    }
    return names;
}

QByteArray SkinEntryTable::FindEntry(const QString& name) const
{
    return FindEntryBytes(gbk::Encode(name));
}

// Searches from the front, so the first of two equal names wins. A missing name and an entry
// without data both give empty bytes.
QByteArray SkinEntryTable::FindEntryBytes(QByteArrayView gbkName) const
{
    for (qsizetype k = 0; k < names_.size(); ++k) {
        if (names_[k] == gbkName) {
            return data_[k];
        }
    }
    return {};
}

void SkinEntryTable::Replace(QList<QByteArray> gbkNames, QList<QByteArray> data)
{
    // FindEntryBytes uses one index for both lists, so they must be equally long.
    Q_ASSERT(gbkNames.size() == data.size());
    names_ = std::move(gbkNames);
    data_ = std::move(data);
}

void SkinEntryTable::Clear()
{
    names_.clear();
    data_.clear();
}

SkinEntryTable& SkinEntries()
{
    static SkinEntryTable table;
    return table;
}

QByteArray FindEntry(const QString& name)
{
    return SkinEntries().FindEntry(name);
}

QString SkinMissingMessage()
{
    return QStringLiteral("读取启动文件失败,请重新安装!");
}

QByteArray GetEntry(const QString& name)
{
    if (SkinEntries().IsEmpty()) {
        const SkinFatalHandler& handler = FatalHandler();
        if (handler) {
            handler(SkinMissingMessage());
        } else {
            DefaultFatal(SkinMissingMessage());
        }
        // Reached when an installed handler returns; the default one ends the process.
        return {};
    }
    return SkinEntries().FindEntry(name);
}

SkinFatalHandler SetSkinFatalHandler(SkinFatalHandler handler)
{
    // The previous handler is returned so that the caller can put it back later.
    return std::exchange(FatalHandler(), std::move(handler));
}

qint64 SkinColourNumber(QByteArrayView data)
{
    const QByteArray text = data.toByteArray().trimmed();
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok) {
        return whole;
    }
    const double number = text.toDouble(&ok);
    // The bounds keep the cast within qint64, and NaN fails both comparisons. So "12.9" gives 12,
    // while empty or non-numeric text gives 0.
    if (ok && number > -9.0e18 && number < 9.0e18) {
        return static_cast<qint64>(number); // truncated toward zero
    }
    return 0;
}

// Red sits in the lowest byte: 255 is pure red and 16711680 pure blue. Bits above the lowest 24
// are ignored.
QColor ColourFromWindows(qint64 value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

qint64 WindowsColourValue(const QColor& colour)
{
    return qint64(colour.red()) | (qint64(colour.green()) << 8) | (qint64(colour.blue()) << 16);
}

QColor GetEntryColour(const QString& name)
{
    // A missing or unreadable entry becomes 0 and therefore black.
    return ColourFromWindows(SkinColourNumber(GetEntry(name)));
}

} // namespace skin
