#pragma once

// The entries of the skin loaded last: two parallel lists, names and data, in file order.
// One program-wide instance; every lookup searches it again (about a hundred names, so a
// linear search is all it needs) and returns a copy.

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace skin {

class SkinEntryTable final {
public:
    bool IsEmpty() const { return names_.isEmpty(); }
    qsizetype Count() const { return names_.size(); }

    // Entry names as text and as the GBK bytes they are compared by.
    QStringList Names() const;
    const QList<QByteArray>& NameBytes() const { return names_; }
    const QList<QByteArray>& Data() const { return data_; }

    // The data of the first entry whose name equals the given name byte for byte (GBK);
    // empty bytes when there is none.
    QByteArray FindEntry(const QString& name) const;
    QByteArray FindEntryBytes(QByteArrayView gbkName) const;

    // Replaces both lists as a whole; they must be of equal length.
    void Replace(QList<QByteArray> gbkNames, QList<QByteArray> data);
    void Clear();

private:
    QList<QByteArray> names_;
    QList<QByteArray> data_;
};

// The program-wide table, empty until the first successful load.
SkinEntryTable& SkinEntries();

// FindEntry on the program-wide table.
QByteArray FindEntry(const QString& name);

// The lookup every painting goes through. With no skin loaded the program cannot draw a
// single window: the fatal handler is called with "读取启动文件失败,请重新安装!" and, should it
// return, empty bytes come back.
QByteArray GetEntry(const QString& name);

// What GetEntry does when the table is empty. The default writes the message to stderr and
// ends the process with exit code 1; the GUI installs one that shows the standard message
// box first. Returns the handler that was installed before.
using SkinFatalHandler = std::function<void(const QString& message)>;
SkinFatalHandler SetSkinFatalHandler(SkinFatalHandler handler);

// The message shown when no skin is loaded.
QString SkinMissingMessage();

// A colour entry's number: its bytes as decimal text; empty or non-numeric text gives 0.
qint64 SkinColourNumber(QByteArrayView data);

// A Windows colour value (red in the lowest byte, then green, then blue) as a QColor.
QColor ColourFromWindows(qint64 value);

// The Windows colour value of a QColor, as a skin stores it.
qint64 WindowsColourValue(const QColor& colour);

// The colour entry of that name through GetEntry; a missing entry reads as black.
QColor GetEntryColour(const QString& name);

} // namespace skin
