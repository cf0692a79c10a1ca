/*
 * Writes chosen rows of a ResultStore to a device, either as XML or as a compact binary stream.
 * Both writers put out the column descriptions first and then the rows in the order of the given
 * row numbers, reading each cell through ResultStore::At. Neither opens or closes the device, and
 * both report a failed write only through the result at the end, when part of the data may already
 * be written.
 */
#include "data/RecordsetFile.h"

#include "data/CellConvert.h"

#include <QIODevice>
#include <QXmlStreamWriter>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace data {

bool WriteXmlRowset(QIODevice& device, const std::vector<FileColumn>& columns,
                    const ResultStore& store, const std::vector<int>& rows)
{
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(u"rowset"_s);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        xml.writeEmptyElement(u"column"_s);
        xml.writeAttribute(u"index"_s, QString::number(i));
        xml.writeAttribute(u"name"_s, columns[i].name);
        xml.writeAttribute(u"type"_s, QString::number(columns[i].type));
        xml.writeAttribute(u"size"_s, QString::number(columns[i].definedSize));
    }
    for (const int row : rows) {
        xml.writeStartElement(u"row"_s);
        for (int column = 0; column < store.Columns(); ++column) {
            const Cell cell = store.At(row, column);
            // Leaving the attribute out is what marks NULL in the file, so a reader must treat a
            // missing column number as NULL.
            if (cell.type == CellType::Null)
                continue;
            if (cell.type == CellType::Blob) {
                const QByteArray bytes(cell.bytes.data(),
                                       static_cast<qsizetype>(cell.bytes.size()));
                // The letter in front is needed because an XML name cannot start with a digit;
                // base64 is plain ASCII, so Latin-1 loses nothing.
                xml.writeAttribute(u"b"_s + QString::number(column),
                                   QString::fromLatin1(bytes.toBase64()));
            } else {
                xml.writeAttribute(u"c"_s + QString::number(column), CellText(cell));
            }
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer's error state sticks, so one test here covers the earlier writes as well.
    return !xml.hasError();
}

namespace {

class LittleEndianWriter final {
public:
    explicit LittleEndianWriter(QIODevice& device) : device_(device) {}
    template <typename T> void Put(T value)
    {
        // The type of value sets the width in the file, which is why callers cast first: a quint32
        // of 1 is written as 01 00 00 00.
        const T little = qToLittleEndian(value);
        Bytes(reinterpret_cast<const char*>(&little), sizeof little);
    }
    void Bytes(const char* data, std::size_t size)
    {
        // After the first failed or short write nothing more is sent, so ok_ keeps the failure
        // until Ok is asked.
        if (ok_ && size != 0)
            ok_ = device_.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size);
    }
    void Sized(const char* data, std::size_t size)
    {
        // The name "id" is written as 02 00 00 00 followed by its two bytes.
        Put(static_cast<quint32>(size));
        Bytes(data, size);
    }
    bool Ok() const { return ok_; }

private:
    QIODevice& device_;
    bool ok_ = true;
};

} // namespace

bool WriteBinaryRowset(QIODevice& device, const std::vector<FileColumn>& columns,
                       const ResultStore& store, const std::vector<int>& rows)
{
    LittleEndianWriter out(device);
    out.Bytes("HZRS", 4);
    out.Put<quint32>(1);
    // A reader learns the number of cells per row from this count, while the rows below follow
    // store.Columns(); the two must be equal.
    out.Put(static_cast<quint32>(columns.size()));
    for (const FileColumn& column : columns) {
        const QByteArray name = column.name.toUtf8();
        out.Sized(name.constData(), static_cast<std::size_t>(name.size()));
        out.Put(static_cast<qint32>(column.type));
        out.Put(static_cast<qint32>(column.definedSize));
    }
    out.Put(static_cast<quint32>(rows.size()));
    for (const int row : rows) {
        for (int column = 0; column < store.Columns(); ++column) {
            const Cell cell = store.At(row, column);
            // The numeric values of CellType are part of the file format, so renumbering the enum
            // would make existing files unreadable.
            out.Put(static_cast<quint8>(cell.type));
            switch (cell.type) {
            case CellType::Null:
                break;
            case CellType::Integer:
                out.Put(static_cast<qint64>(cell.integer));
                break;
            case CellType::Real:
                out.Put(cell.real);
                break;
            case CellType::Text:
            case CellType::Blob:
                out.Sized(cell.bytes.data(), cell.bytes.size());
                break;
            }
        }
    }
    return out.Ok();
}

} // namespace data
