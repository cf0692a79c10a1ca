#pragma once

// Made-up names and groups for the benchmarks' address books. Each call draws from the
// generator it is given, so one seed always gives the same book.

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace bench {

inline constexpr quint32 kBookSeed = 20240501;

// A surname and one or two given-name characters.
inline QString RandomName(QRandomGenerator& random)
{
    static const QString surnames =
        QStringLiteral("赵钱孙李周吴郑王冯陈褚卫蒋沈韩杨朱秦尤许何吕施张孔曹严华金魏陶姜");
    static const QString given =
        QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红");
    QString name = surnames.at(random.bounded(surnames.size()));
    for (int n = 1 + random.bounded(2); n > 0; --n)
        name += given.at(random.bounded(given.size()));
    return name;
}

inline QString RandomGroup(QRandomGenerator& random)
{
    static const QStringList groups = {QStringLiteral("同学"), QStringLiteral("同事"),
                                       QStringLiteral("朋友"), QStringLiteral("家人"),
                                       QStringLiteral("客户")};
    return groups.at(random.bounded(groups.size()));
}

} // namespace bench
