#pragma once

// The OLE2 compound file (structured storage) around a workbook's BIFF stream, through
// libgsf.

#include <QByteArray>
#include <QString>

#include <optional>

namespace xls {

// The bytes of the top-level stream of that name (compared without regard to case).
// Nothing when the file is no compound file, is damaged, or has no such stream.
std::optional<QByteArray> ReadCompoundStream(const QByteArray& file, const QString& name,
                                             QString& error);

// Whether the compound file has a top-level stream of that name.
bool HasCompoundStream(const QByteArray& file, const QString& name);

// A compound file holding the one stream.
std::optional<QByteArray> WriteCompoundFile(const QString& name, const QByteArray& stream,
                                            QString& error);

} // namespace xls
