#pragma once

// The address book of the window benchmarks: 100,000 contacts in a run folder of their own,
// opened as the program opens it (MainConnection, the blue skin), logged in.

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "base/ProgramState.h"
#include "base/UserMessages.h"
#include "contacts/DatabaseKey.h"
#include "contacts/PinyinInitials.h"
#include "contacts/UpgradeSchema.h"
#include "data/MainData.h"
#include "skin/BuiltinSkins.h"
#include "skin/SkinFile.h"

#include "SampleNames.h"

namespace bench {

using namespace Qt::StringLiterals;

inline constexpr int kContacts = 100000;

class SilentMessages final : public UserMessages {
public:
    void ShowMessage(const QString&, const QString&) override {}
    bool AskConfirm(const QString&, const QString&) override { return false; }
};

// The address book in a run folder of its own, opened as the program opens it.
class Book final {
public:
    // contacts 0 leaves the blank book the program writes.
    explicit Book(int contacts = kContacts)
    {
        Program() = ProgramState{};
        Program().RunDirectory = dir_.path();
        QDir(dir_.path()).mkpath(u"data"_s);
        Program().DataFilePath = dir_.filePath(u"data/txl.dat"_s);
        Program().DatabasePassword = DefaultDatabasePassword();
        Program().SkinName = u"蓝色"_s;
        skin::LoadSkin(skin::BuiltinSkin(u"blue"), skin::SkinVersionText());
        SilentMessages messages;
        const UpgradeOutcome outcome = UpgradeSchema(messages);
        ready_ = outcome == UpgradeOutcome::Upgraded || outcome == UpgradeOutcome::UpToDate;
        if (ready_)
            ready_ = Fill(contacts);
        Program().LoggedIn = 1;
    }
    ~Book()
    {
        MainRecordset().Close();
        MainConnection().Close();
    }
    bool Ready() const { return ready_; }
    QString Path() const { return dir_.filePath(u"data/txl.dat"_s); }

private:
    static bool Fill(int contacts)
    {
        QRandomGenerator random(bench::kBookSeed);
        AdoConnection& connection = MainConnection();
        if (connection.BeginTrans() == 0)
            return false;
        for (int i = 0; i < contacts; ++i) {
            const QString name = bench::RandomName(random);
            const QVariantList values = {
                name,
                PinyinInitials(name),
                bench::RandomGroup(random),
                QString(u"010-6"_s + QString::number(1000000 + random.bounded(8999999))),
                QString(u"13"_s + QString::number(100000000 + random.bounded(899999999))),
                random.bounded(4) == 0
                    ? QString(u"021-5"_s + QString::number(random.bounded(8999999)))
                    : QString(),
                random.bounded(3) == 0 ? u"某某科技有限公司"_s : QString(),
                random.bounded(5) == 0 ? u"生日前提醒，周末联系"_s : QString(),
            };
            if (!connection.Execute(u"insert into txlsj (xm, kjj, fl, dh, sj, gsdh, gsmc, bz) "
                                    u"values (?,?,?,?,?,?,?,?)"_s,
                                    values))
                return false;
        }
        return connection.CommitTrans();
    }

    QTemporaryDir dir_;
    bool ready_ = false;
};

} // namespace bench
