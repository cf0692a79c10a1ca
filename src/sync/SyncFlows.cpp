/*
 * Connects the sync controls of the settings panel to background work and brings the results back
 * to the GUI. One controller saves what the boxes hold, then either looks up address books or runs
 * a sync pass. Both copy their inputs on the GUI thread, work on a thread of their own and end in
 * a callback on the GUI thread. They share one busy flag, so a request made while either runs is
 * dropped, not queued. When the user accepts a refused certificate, its digest is stored and the
 * same operation starts again.
 */
#include "sync/SyncFlows.h"

#include "base/ProgramState.h"
#include "base/SettingKeys.h"
#include "base/Settings.h"
#include "contacts/ContactIndex.h"
#include "contacts/ContactList.h"
#include "contacts/DateTimeText.h"
#include "contacts/EditorPanel.h"
#include "contacts/MainWindow.h"
#include "contacts/SettingsPanel.h"
#include "data/AdoConnection.h"
#include "skin/MessageBoxes.h"
#include "sync/ContactSync.h"
#include "sync/DavClient.h"
#include "sync/PasswordStore.h"
#include "toolkit/ComboBox.h"
#include "toolkit/EditBox.h"
#include "toolkit/PictureButton.h"
#include "toolkit/TransparentLabel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QPointer>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The local clock reading is relabelled as UTC, not converted: 14:30 local is handed to the
// formatter as 14:30 UTC.
QString NowText()
{
    const QDateTime now = QDateTime::currentDateTime();
    return FormatDateTime(QDateTime(now.date(), now.time(), Qt::UTC), 0);
}

// Runs `work` on a thread of its own and `done` with its result back on the GUI thread,
// unless `guard` is gone by then. The thread is left to end by itself: a pass broken off
// by the program's end is finished by the next one.
template <typename Result>
void RunInBackground(QObject* guard, std::function<Result()> work,
                     std::function<void(const Result&)> done)
{
    // The worker only carries this pointer along; it is tested in the posted callback, on the GUI
    // thread.
    QPointer<QObject> alive(guard);
    QThread* thread = QThread::create([alive, work = std::move(work), done = std::move(done)] {
        Result result = work();
        // Posted to the application object because `guard` may already be gone. The call comes
        // from another thread, so Qt queues it for the GUI thread, with its own copy of the
        // result.
        QMetaObject::invokeMethod(qApp, [alive, done, result] {
            if (alive)
                done(result);
        });
    });
    // Nobody keeps the thread pointer, so the thread object deletes itself once it has finished.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

// Lives as a child of the main window. Its members are used on the GUI thread only; worker code
// gets copies and a guarded pointer.
class SyncController final : public QObject {
public:
    SyncController(MainWindow& window, std::function<void(const QString&)> showProgress)
        : QObject(&window), window_(window), panel_(window.设置外形框()),
          showProgress_(std::move(showProgress))
    {
        // Must come before Schedule(), which takes the interval from the box and not from the
        // setting.
        LoadSettings();
        connect(panel_.服务器框(), &tk::EditBox::focusLost, this,
                [this] { settings::SyncServer.Write(panel_.服务器框()->Text().trimmed()); });
        connect(panel_.用户名框(), &tk::EditBox::focusLost, this,
                [this] { settings::SyncUser.Write(panel_.用户名框()->Text().trimmed()); });
        connect(panel_.同步密码框(), &tk::EditBox::focusLost, this, [this] { KeepPassword(); });
        connect(panel_.同步间隔框(), &tk::EditBox::focusLost, this, [this] {
            // A value of 0 or less becomes 1 and is written back to the box, so that box, setting
            // and timer agree.
            const int minutes = std::max(1, SettingAsInteger(panel_.同步间隔框()->Text()));
            panel_.同步间隔框()->SetText(QString::number(minutes));
            settings::SyncMinutes.Write(minutes);
            Schedule();
        });
        connect(panel_.通讯录组合框(), &tk::ComboBox::itemChosen, this,
                [this](int index) { ChooseBook(index); });
        connect(panel_.查找通讯录按钮(), &QAbstractButton::clicked, this, [this] { FindBooks(); });
        connect(panel_.立即同步按钮(), &QAbstractButton::clicked, this, [this] { Start(true); });
        connect(&panel_, &SettingsPanel::syncScheduleChanged, this, [this] {
            // Switched on, the timed sync begins with a pass now.
            const bool was = timer_.isActive();
            // A timer that already runs starts its countdown anew; only the change from stopped to
            // running begins a pass at once.
            Schedule();
            if (!was && timer_.isActive())
                Start(false);
        });
        connect(&timer_, &QTimer::timeout, this, [this] { Start(false); });
        Schedule();
        // The zero delay lets the event loop run first, so the pass starts after this constructor
        // has returned.
        if (settings::SyncAtStart.Read())
            QTimer::singleShot(0, this, [this] { Start(false); });
    }

private:
    // The key of the password store, in the form user@host. It is built from the boxes, not the
    // settings, and only the host counts, so another path on the same server finds the same
    // password.
    QString Account() const
    {
        return panel_.用户名框()->Text().trimmed() + u'@' +
               dav::Client::ServerUrl(panel_.服务器框()->Text()).host();
    }
    QUrl Book() const { return QUrl(settings::SyncBook.Read()); }

    // The password box is left empty here; Password() fills it when a pass first needs it, so
    // opening the panel asks nothing of the password store.
    void LoadSettings()
    {
        panel_.服务器框()->SetText(settings::SyncServer.Read());
        panel_.用户名框()->SetText(settings::SyncUser.Read());
        panel_.同步间隔框()->SetText(QString::number(settings::SyncMinutes.Read()));
        tk::ComboBox& books = *panel_.通讯录组合框();
        books.clear();
        // Lists only the remembered book, so the choice is visible without contacting the server.
        // Without a stored name its address serves as the text.
        if (!Book().isEmpty()) {
            const QString name = settings::SyncBookName.Read();
            books.addItem(name.isEmpty() ? Book().toString() : name, Book().toString());
        }
        const QString last = settings::LastSyncTime.Read();
        Status(last.isEmpty() ? u"尚未同步"_s
                              : u"上次同步：%1 %2"_s.arg(last, settings::LastSyncResult.Read()));
    }

    // Status lines are set through here so that the note about a store that cannot keep passwords
    // is added to each of them.
    void Status(const QString& text)
    {
        panel_.同步状态标签()->setText(
            SyncPasswords().Persistent() ? text : text + u"（无密钥服务，密码不保存）"_s);
    }

    // What is typed wins over what is stored. A stored password is put into the box, so later
    // calls find it there and need not ask the store. It touches a widget, so call it before the
    // worker starts.
    QString Password()
    {
        const QString typed = panel_.同步密码框()->Text();
        if (!typed.isEmpty())
            return typed;
        const QString stored = SyncPasswords().Read(Account());
        panel_.同步密码框()->SetText(stored);
        return stored;
    }

    void KeepPassword()
    {
        // An empty box means "not entered", so it neither erases the stored password nor asks the
        // store. An unchanged password is not written again.
        const QString typed = panel_.同步密码框()->Text();
        if (typed.isEmpty() || typed == SyncPasswords().Read(Account()))
            return;
        SyncPasswords().Write(Account(), typed);
    }

    void Schedule()
    {
        // Taken in minutes, at least 1, and turned into milliseconds: 15 gives 15 * 60 * 1000 =
        // 900000.
        const int minutes = std::max(1, SettingAsInteger(panel_.同步间隔框()->Text()));
        if (settings::TimedSync.Read())
            timer_.start(minutes * 60 * 1000);
        else
            timer_.stop();
    }

    // Remembers address and name together: Start() syncs with the address, LoadSettings() shows
    // the name. An index out of range, such as that of an empty list, leaves the earlier choice in
    // place.
    void ChooseBook(int index)
    {
        tk::ComboBox& books = *panel_.通讯录组合框();
        if (index < 0 || index >= books.count())
            return;
        settings::SyncBook.Write(books.itemData(index).toString());
        settings::SyncBookName.Write(books.itemText(index));
    }

    // A failure the user did not ask about is shown once, until a sync succeeds again.
    void Report(dav::Failure failure, const QString& text, bool userAsked)
    {
        Status(text);
        // Two timed passes that fail the same way open one message; a different kind of failure
        // opens another. The kind is noted before the message opens, so it already counts as shown
        // while the message is up.
        if (userAsked || failure != shownFailure_) {
            shownFailure_ = failure;
            skin::ShowMessage(text);
        }
    }

    // Asks the user and, on yes, stores the SHA-256 digest as hex, which the next operation reads
    // back and hands to its client. There is one such setting, so a newly accepted certificate
    // replaces the former. Without a certificate there is nothing to ask and the answer is no.
    bool AcceptedCertificate(const QSslCertificate& certificate)
    {
        if (certificate.isNull())
            return false;
        const bool yes = skin::AskConfirm(u"同步服务器的证书不受信任：\n"_s +
                                          dav::Client::CertificateDetails(certificate) +
                                          u"\n是否信任这个证书？"_s);
        if (yes)
            settings::SyncAcceptedCertificate.Write(
                QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex()));
        return yes;
    }

    // What the worker brings back. No `books` means the search failed; an empty list is a search
    // that succeeded and found none.
    struct Found final {
        std::optional<QList<dav::AddressBook>> books;
        dav::Failure failure = dav::Failure::None;
        QSslCertificate certificate;
    };

    void FindBooks()
    {
        if (busy_)
            return;
        // Before the password store, which may wait on a keyring prompt: the line must not
        // keep showing an earlier complaint meanwhile.
        Status(u"正在连接……"_s);
        // Saved here as well as on focus loss, so the search and the settings use the same values
        // even if a box still has the focus.
        settings::SyncServer.Write(panel_.服务器框()->Text().trimmed());
        settings::SyncUser.Write(panel_.用户名框()->Text().trimmed());
        KeepPassword();
        const QUrl server = dav::Client::ServerUrl(panel_.服务器框()->Text());
        if (server.isEmpty()) {
            Report(dav::Failure::NoAddressBook, u"请输入同步服务器的地址！"_s, true);
            return;
        }
        // Set only after the last early return, since from here on the completion callback is what
        // clears it.
        busy_ = true;
        Status(u"正在查找通讯录……"_s);
        const QString user = panel_.用户名框()->Text().trimmed();
        const QString password = Password();
        const QByteArray accepted =
            QByteArray::fromHex(settings::SyncAcceptedCertificate.Read().toLatin1());
        // The work uses the copied values only; widgets and settings are read above, on the GUI
        // thread.
        RunInBackground<Found>(
            this,
            [=] {
                dav::Client client(user, password);
                client.AcceptCertificate(accepted);
                Found found;
                found.books = client.Discover(server);
                found.failure = client.LastFailure();
                found.certificate = client.RefusedCertificate();
                return found;
            },
            [this](const Found& found) {
                // Cleared first, or the repeated FindBooks() below would return at its busy check.
                busy_ = false;
                if (!found.books) {
                    if (found.failure == dav::Failure::Certificate &&
                        AcceptedCertificate(found.certificate)) {
                        FindBooks();
                        return;
                    }
                    Report(found.failure, dav::FailureText(found.failure), true);
                    return;
                }
                tk::ComboBox& books = *panel_.通讯录组合框();
                const QString chosen = settings::SyncBook.Read();
                books.clear();
                // If the remembered book is not among those found, the first one is selected. The
                // count is taken before adding, so a match on the third book gives 2.
                int index = 0;
                for (const dav::AddressBook& book : *found.books) {
                    if (book.url.toString() == chosen)
                        index = int(books.count());
                    books.addItem(book.name.isEmpty() ? book.url.path() : book.name,
                                  book.url.toString());
                }
                books.setCurrentIndex(index);
                // Setting the index in code does not emit itemChosen, so the choice has to be
                // stored explicitly.
                ChooseBook(index);
                Status(u"找到 %1 个通讯录。"_s.arg(found.books->size()));
            });
    }

    // Carries the refused certificate along with the report because the client that knows it ends
    // with the worker.
    struct Outcome final {
        SyncReport report;
        QSslCertificate certificate;
    };

    // `userAsked` decides how loud a pass is: without a chosen book, a timed or start-up pass ends
    // silently while a click gets a message.
    void Start(bool userAsked)
    {
        if (busy_)
            return;
        const QUrl book = Book();
        if (book.isEmpty()) {
            if (userAsked)
                Report(dav::Failure::NoAddressBook, u"请先查找并选择通讯录！"_s, true);
            return;
        }
        Status(u"正在连接……"_s); // as in FindBooks
        KeepPassword();
        busy_ = true;
        const QString user = settings::SyncUser.Read();
        const QString password = Password();
        const QByteArray accepted =
            QByteArray::fromHex(settings::SyncAcceptedCertificate.Read().toLatin1());
        // Path and key are copied here so that the worker does not read the shared program state.
        const QString path = Program().DataFilePath;
        const QString key = Program().DatabasePassword;
        QPointer<SyncController> self(this);
        Progress(u"连接"_s, 0, 0);
        RunInBackground<Outcome>(
            this,
            [=] {
                Outcome outcome;
                // Created on the worker and destroyed when the work ends. Connection and client
                // are declared before the sync that is built on them, so they outlive it.
                AdoConnection connection;
                if (!connection.OpenAccess(path, key)) {
                    outcome.report.error = connection.LastErrorText();
                    return outcome;
                }
                dav::Client client(user, password);
                client.AcceptCertificate(accepted);
                ContactSync sync(connection, client, book);
                // Runs during the pass, so it only posts to the GUI thread. Progress and the final
                // result queue on the same object in order, so a late progress line cannot
                // overwrite the outcome.
                sync.progress = [self](const QString& stage, int done, int total) {
                    QMetaObject::invokeMethod(qApp, [self, stage, done, total] {
                        if (self)
                            self->Progress(stage, done, total);
                    });
                };
                outcome.report = sync.Run();
                outcome.certificate = client.RefusedCertificate();
                return outcome;
            },
            [this, userAsked](const Outcome& outcome) { Finish(outcome, userAsked); });
    }

    // With a total of 0 the stage is not shown, only a general line; 3 of 12 ends in "3/12".
    void Progress(const QString& stage, int done, int total)
    {
        const QString text =
            total > 0 ? u"正在同步：%1 %2/%3"_s.arg(stage).arg(done).arg(total) : u"正在同步……"_s;
        Status(text);
        if (showProgress_)
            showProgress_(text);
    }

    // Ends a pass on the GUI thread: clears the progress, repeats after an accepted certificate,
    // otherwise records and shows the outcome, then refreshes the list if local contacts changed.
    void Finish(const Outcome& outcome, bool userAsked)
    {
        busy_ = false;
        if (showProgress_)
            showProgress_(QString());
        const SyncReport& r = outcome.report;
        // The question is asked for timed passes too. The repeat keeps `userAsked`, so its
        // failures are reported just as the first pass's would be.
        if (r.failure == dav::Failure::Certificate && AcceptedCertificate(outcome.certificate)) {
            Start(userAsked);
            return;
        }
        QString result;
        if (r.Ok()) {
            QStringList parts;
            // Counts of zero are left out: 2 added and 1 conflict give "成功：收到 2，冲突 1".
            const auto part = [&parts](int count, const QString& what) {
                if (count > 0)
                    parts << what + QString::number(count);
            };
            part(r.added, u"收到 "_s);
            part(r.changed, u"更新 "_s);
            // Deletions on both sides are shown as one number.
            part(r.removed + r.deletedOnServer, u"删除 "_s);
            part(r.uploaded, u"发出 "_s);
            part(r.conflicts, u"冲突 "_s);
            result = parts.isEmpty() ? u"成功，没有变化"_s : u"成功：%1"_s.arg(parts.join(u"，"_s));
            // After a success the next failure is new again, even if it is of the kind shown last.
            shownFailure_ = dav::Failure::None;
        } else {
            // A database error takes precedence over the network failure and is shown in general
            // words, without its own text.
            result = r.error.isEmpty() ? dav::FailureText(r.failure)
                                       : u"同步失败：无法写入通讯录数据库！"_s;
        }
        const QString when = NowText();
        // Written for failed passes too, so the panel shows the last attempt and its result at the
        // next start.
        settings::LastSyncTime.Write(when);
        settings::LastSyncResult.Write(result);
        if (r.Ok())
            Status(u"上次同步：%1 %2"_s.arg(when, result));
        else
            Report(r.error.isEmpty() ? r.failure : dav::Failure::Other, result, userAsked);
        // What arrived shows in the list and the choice lists, unless the editor is open:
        // refilling would reset its group box under the user's hands (the next fill shows it).
        if (!r.LocalChanged())
            return;
        // Written through the pass's own connection: the copy in memory reads them again.
        AllContactsChanged();
        // The contacts in memory are marked as changed in either case; only the visible refill
        // depends on the login and the closed editor.
        if (Program().LoggedIn == 1 && !window_.添加通讯录框().Visible())
            FillContactList(window_);
    }

    MainWindow& window_;
    SettingsPanel& panel_;
    std::function<void(const QString&)> showProgress_;
    QTimer timer_;
    // True from just before the worker starts until its callback runs.
    bool busy_ = false;
    // The kind of failure last shown in a message; None after a successful sync.
    dav::Failure shownFailure_ = dav::Failure::None;
};

} // namespace

// The window is the controller's parent and deletes it, so the pointer is not kept.
void AttachSync(MainWindow& window, std::function<void(const QString&)> showProgress)
{
    new SyncController(window, std::move(showProgress));
}
