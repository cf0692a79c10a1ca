#pragma once

// Every text the program stores or measures is GBK (code page 936): settings, skin entry
// names, widths computed from byte counts. These helpers are the one place that converts.

#include <QByteArray>
#include <QString>

namespace gbk {

// The GBK bytes of a text; characters GBK cannot hold become '?'.
QByteArray Encode(const QString& text);

// True when GBK holds every character of the text, so Encode loses nothing.
bool Holds(const QString& text);

// The text of GBK bytes; invalid sequences become U+FFFD.
QString Decode(const QByteArray& bytes);

// Length of the text in GBK bytes: a Chinese character counts 2, an ASCII character 1.
int ByteLength(const QString& text);

} // namespace gbk
