#include "data/DbHandle.h"

namespace data {
DbHandle::~DbHandle()
{
    Close();
}
bool DbHandle::Open(const QString&, const QByteArray&, bool, int)
{
    return false;
}
void DbHandle::Close() {}
} // namespace data
