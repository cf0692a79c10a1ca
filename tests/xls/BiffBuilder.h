#pragma once

// Hand-made BIFF8 record streams, for cases that real files show only by chance: strings
// split across CONTINUE records, every cell record kind, substreams inside a sheet.

#include <QByteArray>
#include <QString>

#include <cstring>
#include <vector>

namespace biff {

class Bytes {
public:
    Bytes& u8(int v)
    {
        data_.append(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& u16(int v) { return u8(v).u8(v >> 8); }
    Bytes& u32(quint32 v)
    {
        return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>(v >> 16));
    }
    Bytes& f64(double v)
    {
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(static_cast<quint32>(bits)).u32(static_cast<quint32>(bits >> 32));
    }
    // Characters only, one byte each or UTF-16.
    Bytes& chars(const QString& text, bool wide)
    {
        for (const QChar c : text)
            wide ? u16(c.unicode()) : u8(c.unicode());
        return *this;
    }
    // A string with a two-byte count and its flags.
    Bytes& str16(const QString& text, bool wide)
    {
        return u16(int(text.size())).u8(wide).chars(text, wide);
    }
    Bytes& str8(const QString& text, bool wide)
    {
        return u8(int(text.size())).u8(wide).chars(text, wide);
    }
    Bytes& raw(const QByteArray& bytes)
    {
        data_.append(bytes);
        return *this;
    }
    const QByteArray& data() const { return data_; }
    qsizetype size() const { return data_.size(); }

private:
    QByteArray data_;
};

class Stream {
public:
    Stream& record(int id, const Bytes& body = {})
    {
        Bytes header;
        header.u16(id).u16(int(body.size()));
        data_.append(header.data()).append(body.data());
        return *this;
    }
    Stream& bof(int type, int version = 0x0600)
    {
        return record(0x0809, Bytes().u16(version).u16(type).u16(0x0DBB).u16(0x07CC).u32(0).u32(6));
    }
    Stream& eof() { return record(0x000A); }
    qsizetype size() const { return data_.size(); }
    const QByteArray& data() const { return data_; }
    // Overwrites four bytes, for offsets known only later.
    void patch32(qsizetype at, quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            data_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }

private:
    QByteArray data_;
};

// A cell record's row, column and format.
inline Bytes At(int row, int column, int xf = 15)
{
    return std::move(Bytes().u16(row).u16(column).u16(xf));
}

} // namespace biff
