#pragma once

// A single-instance guard name of the test's own, so test processes running in parallel, and
// a copy the developer has open, never meet.

#include <QString>
#include <QUuid>

namespace tests {

inline QString UniqueInstanceName()
{
    return QStringLiteral("岚舟通讯录测试-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace tests
