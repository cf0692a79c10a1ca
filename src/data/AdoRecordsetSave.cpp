#include "base/AtomicFile.h"
#include "data/AdoRecordsetImpl.h"
#include "data/RecordsetFile.h"

#include <QBuffer>

#include <functional>

// Saving the visible rows to a device or a file (the file forms are in RecordsetFile.h).

using namespace Qt::StringLiterals;
using namespace data;

namespace {

std::vector<data::FileColumn> FileColumns(const Result& result)
{
    std::vector<data::FileColumn> columns;
    for (const Column& column : result.columns)
        columns.push_back({column.name, column.type, column.definedSize});
    return columns;
}

// The whole file is built in memory first, so what lands on disk is all of it or nothing.
bool SaveTo(const QString& path, const std::function<bool(QIODevice&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !write(buffer))
        return false;
    buffer.close();
    return WriteFileAtomically(path, bytes);
}

} // namespace

bool AdoRecordset::SaveXml(QIODevice& device) const
{
    if (!d->Live())
        return d->Fail(u"Operation is not allowed when the object is closed"_s);
    return data::WriteXmlRowset(device, FileColumns(d->result), d->result.store, d->view);
}

bool AdoRecordset::SaveBinary(QIODevice& device) const
{
    if (!d->Live())
        return d->Fail(u"Operation is not allowed when the object is closed"_s);
    return data::WriteBinaryRowset(device, FileColumns(d->result), d->result.store, d->view);
}

bool AdoRecordset::SaveXml(const QString& path) const
{
    if (!d->Live())
        return d->Fail(u"Operation is not allowed when the object is closed"_s);
    return SaveTo(path, [this](QIODevice& device) { return SaveXml(device); });
}

bool AdoRecordset::SaveBinary(const QString& path) const
{
    if (!d->Live())
        return d->Fail(u"Operation is not allowed when the object is closed"_s);
    return SaveTo(path, [this](QIODevice& device) { return SaveBinary(device); });
}
