#pragma once

// Colours travel through settings and skin files as 24-bit numbers with red in the lowest
// byte (0x00BBGGRR). These two helpers are the only place that knows the byte order.

#include <QColor>

namespace tk {

inline QColor FromWinColor(qint64 value)
{
    const auto v = static_cast<quint32>(value & 0xFFFFFF);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

inline qint32 ToWinColor(const QColor& c)
{
    return qint32(c.red() | (c.green() << 8) | (c.blue() << 16));
}

} // namespace tk
