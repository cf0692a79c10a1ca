#pragma once

// One device of the sync tests: its own contact database in a temporary folder, brought up
// by the schema upgrade as the program does it, and a sync pass against a server.

#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "store/ContactRecord.h"
#include "sync/ContactSync.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>

#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace tests {

// A contact with every column filled, different for each number.
ContactRecord FullContact(int number);

class SyncDevice final {
public:
    SyncDevice();
    QString Path() const { return dir_.filePath(QStringLiteral("txl.dat")); }
    AdoConnection& Connection() { return connection_; }

    int Add(const ContactRecord& contact); // its 编号
    void AddMany(int count, int firstNumber = 0);
    void Rename(int id, const QString& name); // also sets time1 to now
    // Changes the phone as the editor would at `when` (a wall-clock value; now by default).
    void SetPhone(int id, const QString& phone, const QDateTime& when = {});
    void Remove(int id);
    void RemoveAll();
    int IdOf(const QString& name);
    // Names in order, duplicates kept.
    QStringList Names();
    // Every contact by name (names unique in the cases that use it).
    QMap<QString, ContactRecord> Contacts();
    int Count();
    // The card a contact is linked to: href and UID (empty when it has none).
    std::pair<QString, QString> LinkOf(int id);

    // A copy of the database file as a backup takes it, and that copy put back as a
    // restore does (before the restore flow marks the book for reconciling).
    void SaveCopy(const QString& path);
    void RestoreCopy(const QString& path);

    struct Options final {
        bool syncCollection = true;
        int batchSize = 100;
        std::function<void(const QString&, int, int)> progress;
        std::function<void()> beforeUpload;
        std::function<bool(const MassDeletion&)> confirm;
    };
    SyncReport Sync(const QUrl& book, const QString& user, const QString& password,
                    const Options& options);
    SyncReport Sync(const QUrl& book, const QString& user, const QString& password)
    {
        return Sync(book, user, password, Options{});
    }

private:
    QTemporaryDir dir_;
    AdoConnection connection_;
    AdoRecordset recordset_;
};

} // namespace tests
