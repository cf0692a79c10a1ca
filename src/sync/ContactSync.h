#pragma once

// The two-way sync of txlsj with one address book on a CardDAV server. One Run() is one
// pass: the server's changes come down (sync-collection where the book offers it, else by
// ETag), then the local ones go up. Every step is committed as it is done and the book's
// sync token only once the pass is complete, so a pass broken off at any point (a lost
// connection, a killed program) is finished by the next one without a duplicate or a loss.
//
// A contact changed on both sides keeps the later change; the other version becomes a
// second contact named "姓名 (冲突副本)". A contact deleted on one side and changed on the
// other comes back with the change.
//
// Deletions in bulk wait for the user's yes, both ways (confirmMassDeletion); held, they are
// met and asked about again by the next pass. After MarkForReconcile, or when the server
// forgot the token and most linked cards are gone from it, a pass deletes nothing on either
// side: what one side lacks it gets from the other.

#include "sync/DavClient.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class AdoConnection;

// A pass about to delete many contacts at once asks first (see ContactSync::IsMassDeletion).
struct MassDeletion final {
    enum class Side {
        Server, // deleted here, about to be deleted on the server and so on every device
        Device, // deleted on the server, about to be deleted here
    };
    Side side = Side::Server;
    int count = 0; // contacts that would go
    int total = 0; // contacts on that side before
};

struct SyncReport final {
    dav::Failure failure = dav::Failure::None;
    QString error;    // the database's reason when the failure is local
    int added = 0;    // contacts that arrived from the server
    int changed = 0;  // contacts changed from the server
    int removed = 0;  // contacts deleted from the server
    int uploaded = 0; // contacts written to the server
    int deletedOnServer = 0;
    int conflicts = 0;     // conflict copies made
    int heldDeletions = 0; // deletions in bulk not done: the user was not asked or said no
    QStringList skipped;   // cards left on the server unread (too large), by href
    bool Ok() const { return failure == dav::Failure::None && error.isEmpty(); }
    // Whether the contact list has to be filled again.
    bool LocalChanged() const { return added + changed + removed + conflicts > 0; }
};

class ContactSync final {
public:
    ContactSync(AdoConnection& database, dav::Client& client, const QUrl& book);

    // Without sync-collection the pass compares ETags (servers that lack the report).
    void SetUseSyncCollection(bool use) { useSyncCollection_ = use; }
    // Cards per addressbook-multiget and writes started at once.
    void SetBatchSize(int size) { batch_ = size; }
    // Called as the pass goes on: what it does ("下载", "上传", "删除"), done and total.
    std::function<void(const QString& stage, int done, int total)> progress;
    // Called between the download and the upload (tests change the server there).
    std::function<void()> beforeUpload;

    // Asked on the pass's thread before a deletion in bulk; true lets it go ahead, false
    // holds it (the rest of the pass goes on). Unset: deletions in bulk are held.
    std::function<bool(const MassDeletion&)> confirmMassDeletion;

    SyncReport Run();

    // More than 10 contacts and more than a quarter of the `total` on that side.
    static bool IsMassDeletion(int count, int total);

    // The name of the copy a conflict keeps: "姓名 (冲突副本)", the name cut to fit xm; a
    // copy's own name stays as it is (the mark never twice).
    static QString ConflictCopyName(const QString& name);

private:
    AdoConnection& db_;
    dav::Client& client_;
    QUrl book_;
    bool useSyncCollection_ = true;
    int batch_ = 100;
};

// Unlinks the book from the server: links, token and markers go, so the next pass treats
// the server's cards as new and deletes nothing on either side (a device cleared alone).
bool ForgetSyncLinks(AdoConnection& database);
// Makes the next pass a new starting point (a restored backup): the token goes and nothing
// missing on either side counts as deleted; cards and contacts meet again by UID or content,
// and a contact whose card is gone goes up again under its old UID and href.
bool MarkForReconcile(AdoConnection& database);
