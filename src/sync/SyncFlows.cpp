#include "sync/SyncFlows.h"

#include "base/ProgramState.h"
#include "base/SettingKeys.h"
#include "base/Settings.h"
#include "data/AdoConnection.h"
#include "index/ContactIndex.h"
#include "mainwindow/ContactList.h"
#include "mainwindow/EditorPanel.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SettingsPanel.h"
#include "skin/MessageBoxes.h"
#include "store/DateTimeText.h"
#include "sync/ContactSync.h"
#include "sync/DavClient.h"
#include "sync/PasswordStore.h"
#include "toolkit/ComboBox.h"
#include "toolkit/EditBox.h"
#include "toolkit/PictureButton.h"
#include "toolkit/TransparentLabel.h"

#include <QCryptographicHash>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The local clock reading is relabelled as UTC, not converted: 14:30 local is handed to the
// formatter as 14:30 UTC.
QString NowText()
{
    const QDateTime now = QDateTime::currentDateTime();
    return FormatDateTime(QDateTime(now.date(), now.time(), Qt::UTC), 0);
}

QString Origin(const QUrl& url)
{
    return url
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                  QUrl::RemoveFragment)
        .toString();
}

// A pass's thread, running `body` as its run(). (QThread::create would run it inside
// std::call_once, where ThreadSanitizer no longer sees the pass's locks.)
class PassThread final : public QThread {
public:
    explicit PassThread(std::function<void()> body) : body_(std::move(body)) {}

protected:
    void run() override { body_(); }

private:
    std::function<void()> body_;
};

// What the GUI thread and a pass's thread share: the pass's client, so that 停止同步 and a
// quit can end the request under way, and the answer to a question the pass waits for.
// Atomics only: the GUI thread touches them from inside Qt's event dispatch, where
// ThreadSanitizer (which must ignore Qt's own locking) would not see a mutex taken.
class PassControl final : public std::enable_shared_from_this<PassControl> {
public:
    // The pass's client while it lives; nullptr before the client goes, which then waits
    // until no Stop() is using it. A client attached after a stop starts stopped.
    void Attach(dav::Client* client)
    {
        client_ = client;
        if (client == nullptr) {
            while (stopping_ > 0)
                std::this_thread::yield();
        } else if (stopped_) {
            client->Cancel();
        }
    }

    void Stop()
    {
        stopped_ = true;
        ++stopping_;
        if (dav::Client* client = client_)
            client->Cancel();
        --stopping_;
    }

    bool Stopped() const { return stopped_; }

    // The user asked to put held deletions back: the book is reconciled after the pass.
    void PutBack() { putBack_ = true; }
    bool PuttingBack() const { return putBack_; }

    // On the pass's thread: runs `ask` on the GUI thread (through `context`'s event queue)
    // and waits for its answer. A stop answers false at once, so a quit while the question
    // is open never waits for the user.
    bool Ask(QObject* context, std::function<bool()> ask)
    {
        // -1 until answered, then 0 or 1.
        auto answer = std::make_shared<std::atomic<int>>(-1);
        QMetaObject::invokeMethod(context,
                                  [self = shared_from_this(), answer, ask = std::move(ask)] {
                                      *answer = !self->Stopped() && ask() ? 1 : 0;
                                  });
        while (*answer < 0 && !stopped_)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !stopped_ && *answer == 1;
    }

private:
    std::atomic<dav::Client*> client_ = nullptr;
    std::atomic<int> stopping_ = 0; // Stop() calls using client_
    std::atomic<bool> stopped_ = false;
    std::atomic<bool> putBack_ = false;
};

// The answers to a deletion in bulk. Holding is the default: nothing changes, the next
// 立即同步 asks again. Putting back makes the next pass a new starting point (the cards the
// book lacks come down, the contacts the server lacks go up), so an accidental clear or a
// server emptied by mistake is undone without a loss.
enum class BulkAnswer { Hold, PutBack, Delete };

BulkAnswer AskMassDeletion(const MassDeletion& deletion)
{
    const QString count = QString::number(deletion.count);
    const QString total = QString::number(deletion.total);
    const bool server = deletion.side == MassDeletion::Side::Server;
    const QString question =
        server
            ? u"将从服务器和其他设备上删除 %1 个联系人（服务器上共 %2 个）！\n"
              "它们已在本机删除，例如通讯录被清空过。\n"
              "取回本机：把它们从服务器恢复到本机；暂不删除：下次同步时再问。"_s.arg(count, total)
            : u"服务器上的 %1 个联系人已被删除（本机共 %2 个），是否也从本机删除？\n"
              "放回服务器：把它们重新上传到服务器；暂不删除：下次同步时再问。"_s.arg(count, total);
    const QStringList answers = {u"暂不删除"_s, server ? u"取回本机"_s : u"放回服务器"_s,
                                 server ? u"从服务器删除"_s : u"从本机删除"_s};
    switch (skin::AskChoice(question, answers, 0)) {
    case 1:
        return BulkAnswer::PutBack;
    case 2:
        return BulkAnswer::Delete;
    default:
        return BulkAnswer::Hold;
    }
}

QString SkippedNames(const QStringList& hrefs)
{
    QStringList names;
    for (const QString& href : hrefs.mid(0, 3))
        names << QUrl::fromPercentEncoding(
            href.section(u'/', -1, -1, QString::SectionSkipEmpty).toUtf8());
    return names.join(u"、"_s) + (hrefs.size() > 3 ? u" 等"_s : QString());
}

class SyncController final : public QObject {
public:
    SyncController(MainWindow& window, std::function<void(const QString&)> showProgress,
                   std::function<void(const QString&)> notify)
        : QObject(&window), window_(window), panel_(window.设置外形框()),
          showProgress_(std::move(showProgress)), notify_(std::move(notify))
    {
        LoadSettings();
        connect(panel_.服务器框(), &tk::EditBox::focusLost, this,
                [this] { settings::SyncServer.Write(panel_.服务器框()->Text().trimmed()); });
        connect(panel_.用户名框(), &tk::EditBox::focusLost, this,
                [this] { settings::SyncUser.Write(panel_.用户名框()->Text().trimmed()); });
        connect(panel_.同步密码框(), &tk::EditBox::focusLost, this, [this] { KeepPassword(); });
        connect(panel_.同步间隔框(), &tk::EditBox::focusLost, this, [this] {
            const int minutes = std::max(1, SettingAsInteger(panel_.同步间隔框()->Text()));
            panel_.同步间隔框()->SetText(QString::number(minutes));
            settings::SyncMinutes.Write(minutes);
            Schedule();
        });
        connect(panel_.通讯录组合框(), &tk::ComboBox::itemChosen, this,
                [this](int index) { ChooseBook(index); });
        connect(panel_.查找通讯录按钮(), &QAbstractButton::clicked, this, [this] { FindBooks(); });
        connect(panel_.立即同步按钮(), &QAbstractButton::clicked, this, [this] { Start(true); });
        connect(panel_.停止同步按钮(), &QAbstractButton::clicked, this, [this] { StopPass(); });
        connect(&panel_, &SettingsPanel::syncScheduleChanged, this, [this] {
            // Switched on, the timed sync begins with a pass now.
            const bool was = timer_.isActive();
            Schedule();
            if (!was && timer_.isActive())
                Start(false);
        });
        connect(&timer_, &QTimer::timeout, this, [this] { Start(false); });
        // Before the windows, the connection and the application go (see ProgramExit).
        connect(&window, &tk::Window::willBeDestroyed, this, [this] { Shutdown(); });
        Schedule();
        if (settings::SyncAtStart.Read())
            QTimer::singleShot(0, this, [this] { Start(false); });
    }

    ~SyncController() override { Shutdown(); }
    SyncController(const SyncController&) = delete;
    SyncController& operator=(const SyncController&) = delete;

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

    void LoadSettings()
    {
        panel_.服务器框()->SetText(settings::SyncServer.Read());
        panel_.用户名框()->SetText(settings::SyncUser.Read());
        panel_.同步间隔框()->SetText(QString::number(settings::SyncMinutes.Read()));
        tk::ComboBox& books = *panel_.通讯录组合框();
        books.clear();
        if (!Book().isEmpty()) {
            const QString name = settings::SyncBookName.Read();
            books.addItem(name.isEmpty() ? Book().toString() : name, Book().toString());
        }
        const QString last = settings::LastSyncTime.Read();
        if (settings::SyncRunning.Read())
            Status(u"上次同步未完成，下次同步时继续。"_s);
        else if (last.isEmpty())
            Status(u"尚未同步"_s);
        else
            Status(u"上次同步：%1 %2"_s.arg(last, settings::LastSyncResult.Read()));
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
        const QString typed = panel_.同步密码框()->Text();
        if (typed.isEmpty() || typed == SyncPasswords().Read(Account()))
            return;
        SyncPasswords().Write(Account(), typed);
        // A new password: the syncs nobody asked for may try again.
        settings::SyncPasswordRefused.Write(false);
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

    // Said in the message window when the user asked, else only in the panel.
    void Complain(const QString& text, bool userAsked)
    {
        Status(text);
        if (userAsked)
            skin::ShowMessage(text);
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

    // Plain http to another machine is asked about once per server; the answer is kept.
    // A "no" kept stops the syncs nobody asked for without a word; 立即同步 asks again.
    bool PlainTextAllowed(const QUrl& url, bool userAsked)
    {
        if (!dav::Client::SendsPasswordInClear(url, panel_.用户名框()->Text().trimmed()))
            return true;
        const QString origin = Origin(url);
        const bool known = settings::SyncPlainTextServer.Read() == origin;
        if (known && (settings::SyncPlainTextAllowed.Read() || !userAsked))
            return settings::SyncPlainTextAllowed.Read();
        const bool yes = skin::AskChoice(u"服务器 %1 不加密连接：密码将以明文发送，网络上的他人"
                                         "可能看到它！\n是否继续？"_s.arg(url.host()),
                                         {u"继续"_s, u"取消"_s}, 1) == 0;
        settings::SyncPlainTextServer.Write(origin);
        settings::SyncPlainTextAllowed.Write(yes);
        return yes;
    }

    // The boxes are checked in their order on the panel; the password never goes out empty.
    // Without a password the syncs nobody asked for say so once in this run.
    std::optional<QString> Credentials(bool userAsked)
    {
        if (dav::Client::ServerUrl(panel_.服务器框()->Text()).isEmpty()) {
            Complain(u"请输入同步服务器的地址！"_s, userAsked);
            return std::nullopt;
        }
        if (panel_.用户名框()->Text().trimmed().isEmpty()) {
            Complain(u"请输入同步服务器的用户名！"_s, userAsked);
            return std::nullopt;
        }
        const QString password = Password();
        if (password.isEmpty()) {
            const QString text = u"请输入同步密码！"_s;
            Complain(userAsked ? text : text + u"输入后点击“立即同步”。"_s,
                     userAsked || !passwordAsked_);
            passwordAsked_ = true;
            if (userAsked)
                panel_.同步密码框()->SetFocus();
            return std::nullopt;
        }
        return password;
    }

    bool Running() const { return thread_ != nullptr; }

    // Runs `work` on a thread of its own, then `done` with its result on the GUI thread.
    // The thread is this controller's: it ends before the controller (see Shutdown).
    template <typename Result>
    void RunPass(std::function<Result(PassControl&)> work, std::function<void(const Result&)> done)
    {
        control_ = std::make_shared<PassControl>();
        thread_ = std::make_unique<PassThread>(
            [this, control = control_, work = std::move(work), done = std::move(done)] {
                Result result = work(*control);
                // Posted to this controller: dropped unheard if it is gone by then.
                QMetaObject::invokeMethod(this, [this, done, result] {
                    // After the shut-down the pass's end is not reported: the marker it
                    // leaves tells the next start that it was cut.
                    if (shutDown_)
                        return;
                    EndPass();
                    done(result);
                });
            });
        ShowRunning(true);
        thread_->start();
    }

    void EndPass()
    {
        if (thread_)
            thread_->wait();
        thread_.reset();
        control_.reset();
        ShowRunning(false);
    }

    void ShowRunning(bool running)
    {
        Program().SyncPassRunning = running;
        panel_.立即同步按钮()->SetVisible(!running);
        panel_.停止同步按钮()->SetVisible(running);
    }

    void StopPass()
    {
        if (!control_)
            return;
        control_->Stop();
        Status(u"正在停止同步……"_s);
    }

    // The program ends: the pass is stopped and waited for, so nothing it uses is torn
    // down under it. What it committed stays; the next pass finishes the rest.
    void Shutdown()
    {
        shutDown_ = true;
        timer_.stop();
        if (control_)
            control_->Stop();
        if (thread_)
            thread_->wait();
        thread_.reset();
        control_.reset();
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
        if (Running() || shutDown_)
            return;
        // Before the password store, which may wait on a keyring prompt: the line must not
        // keep showing an earlier complaint meanwhile.
        Status(u"正在连接……"_s);
        settings::SyncServer.Write(panel_.服务器框()->Text().trimmed());
        settings::SyncUser.Write(panel_.用户名框()->Text().trimmed());
        KeepPassword();
        const std::optional<QString> password = Credentials(true);
        if (!password)
            return;
        const QUrl server = dav::Client::ServerUrl(panel_.服务器框()->Text());
        if (!PlainTextAllowed(server, true)) {
            Status(u"未连接：密码不以明文发送。"_s);
            return;
        }
        Status(u"正在查找通讯录……"_s);
        const QString user = panel_.用户名框()->Text().trimmed();
        const QByteArray accepted =
            QByteArray::fromHex(settings::SyncAcceptedCertificate.Read().toLatin1());
        RunPass<Found>(
            [=, password = *password](PassControl& control) {
                dav::Client client(user, password);
                control.Attach(&client);
                client.AcceptCertificate(accepted);
                Found found;
                found.books = client.Discover(server);
                found.failure = client.LastFailure();
                found.certificate = client.RefusedCertificate();
                control.Attach(nullptr);
                return found;
            },
            [this](const Found& found) {
                if (!found.books) {
                    if (found.failure == dav::Failure::Certificate &&
                        AcceptedCertificate(found.certificate)) {
                        FindBooks();
                        return;
                    }
                    if (found.failure == dav::Failure::Cancelled)
                        Status(dav::FailureText(found.failure));
                    else
                        Report(found.failure, dav::FailureText(found.failure), true);
                    return;
                }
                tk::ComboBox& books = *panel_.通讯录组合框();
                const QString chosen = settings::SyncBook.Read();
                books.clear();
                int index = 0;
                for (const dav::AddressBook& book : *found.books) {
                    if (book.url.toString() == chosen)
                        index = int(books.count());
                    books.addItem(book.name.isEmpty() ? book.url.path() : book.name,
                                  book.url.toString());
                }
                books.setCurrentIndex(index);
                ChooseBook(index);
                Status(u"找到 %1 个通讯录。"_s.arg(found.books->size()));
            });
    }

    struct Outcome final {
        SyncReport report;
        bool putBack = false;
        QSslCertificate certificate;
    };

    void Start(bool userAsked)
    {
        if (Running() || shutDown_)
            return;
        const QUrl book = Book();
        // Never set up: the syncs nobody asked for have nothing to do.
        if (!userAsked && book.isEmpty())
            return;
        // A password typed but not yet handed over counts as typed again.
        KeepPassword();
        if (!userAsked && settings::SyncPasswordRefused.Read()) {
            Status(u"同步服务器拒绝了用户名或密码，请重新输入密码后点击“立即同步”。"_s);
            return;
        }
        Status(u"正在连接……"_s); // as in FindBooks
        const std::optional<QString> password = Credentials(userAsked);
        if (!password)
            return;
        if (book.isEmpty()) {
            Complain(u"请先查找并选择通讯录！"_s, userAsked);
            return;
        }
        if (!PlainTextAllowed(book, userAsked)) {
            Status(u"未同步：密码不以明文发送。"_s);
            return;
        }
        const QString user = settings::SyncUser.Read();
        const QByteArray accepted =
            QByteArray::fromHex(settings::SyncAcceptedCertificate.Read().toLatin1());
        const QString path = Program().DataFilePath;
        const QString key = Program().DatabasePassword;
        // Cleared by the pass's end; still set at the next start, the pass was cut.
        settings::SyncRunning.Write(true);
        RunPass<Outcome>(
            [=, this, password = *password](PassControl& control) {
                Outcome outcome;
                AdoConnection connection;
                if (!connection.OpenAccess(path, key)) {
                    outcome.report.error = connection.LastErrorText();
                    return outcome;
                }
                dav::Client client(user, password);
                control.Attach(&client);
                client.AcceptCertificate(accepted);
                ContactSync sync(connection, client, book);
                sync.progress = [this](const QString& stage, int done, int total) {
                    QMetaObject::invokeMethod(
                        this, [this, stage, done, total] { Progress(stage, done, total); });
                };
                // Only a pass the user started asks; the others hold such deletions.
                if (userAsked)
                    sync.confirmMassDeletion = [this, &control](const MassDeletion& deletion) {
                        // `control` outlives the question: Ask's posted call holds it.
                        return control.Ask(this, [this, deletion, &control] {
                            // Delivered to this controller, so it is there; after the question
                            // it may not be (a quit meanwhile).
                            Status(u"正在同步：等待回答是否删除……"_s);
                            const BulkAnswer answer = AskMassDeletion(deletion);
                            if (answer == BulkAnswer::PutBack)
                                control.PutBack();
                            return answer == BulkAnswer::Delete;
                        });
                    };
                outcome.report = sync.Run();
                outcome.putBack = control.PuttingBack();
                outcome.certificate = client.RefusedCertificate();
                control.Attach(nullptr);
                return outcome;
            },
            [this, userAsked](const Outcome& outcome) { Finish(outcome, userAsked); });
        Progress(u"连接"_s, 0, 0);
    }

    void Progress(const QString& stage, int done, int total)
    {
        if (!Running())
            return;
        const QString text =
            total > 0 ? u"正在同步：%1 %2/%3"_s.arg(stage).arg(done).arg(total) : u"正在同步……"_s;
        Status(text);
        if (showProgress_)
            showProgress_(text);
    }

    // Through a connection of its own, as the passes write: the window may be logged out.
    static bool Reconcile()
    {
        AdoConnection connection;
        return connection.OpenAccess(Program().DataFilePath, Program().DatabasePassword) &&
               MarkForReconcile(connection);
    }

    static QString SuccessText(const SyncReport& r, bool userAsked)
    {
        QStringList parts;
        const auto part = [&parts](int count, const QString& what) {
            if (count > 0)
                parts << what + QString::number(count);
        };
        part(r.added, u"收到 "_s);
        part(r.changed, u"更新 "_s);
        part(r.removed + r.deletedOnServer, u"删除 "_s);
        part(r.uploaded, u"发出 "_s);
        part(r.conflicts, u"冲突 "_s);
        // "No change" only when nothing waits either.
        const bool waiting = r.heldDeletions > 0 || !r.skipped.isEmpty();
        QString text = !parts.isEmpty() ? u"成功：%1"_s.arg(parts.join(u"，"_s))
                       : waiting        ? u"成功"_s
                                        : u"成功，没有变化"_s;
        if (r.heldDeletions > 0)
            text += userAsked ? u"；%1 个删除未执行"_s.arg(r.heldDeletions)
                              : u"；有 %1 个删除等待确认，请点击“立即同步”"_s.arg(r.heldDeletions);
        if (!r.skipped.isEmpty())
            text += u"；跳过 %1 个过大的名片（%2）"_s.arg(r.skipped.size())
                        .arg(SkippedNames(r.skipped));
        return text;
    }

    void Finish(const Outcome& outcome, bool userAsked)
    {
        if (showProgress_)
            showProgress_(QString());
        const SyncReport& r = outcome.report;
        settings::SyncRunning.Write(false);
        if (r.failure == dav::Failure::Certificate && AcceptedCertificate(outcome.certificate)) {
            Start(userAsked);
            return;
        }
        QString result;
        if (r.Ok()) {
            result = SuccessText(r, userAsked);
            shownFailure_ = dav::Failure::None;
            settings::SyncPasswordRefused.Write(false);
        } else if (r.failure == dav::Failure::Cancelled) {
            result = u"同步已停止，下次同步时继续。"_s;
        } else if (r.failure == dav::Failure::Unauthorized) {
            // No retry: a server that locks accounts would lock the user out.
            settings::SyncPasswordRefused.Write(true);
            result = dav::FailureText(r.failure);
        } else {
            result = r.error.isEmpty() ? dav::FailureText(r.failure)
                                       : u"同步失败：无法写入通讯录数据库！"_s;
        }
        const QString when = NowText();
        settings::LastSyncTime.Write(when);
        settings::LastSyncResult.Write(result);
        if (r.Ok() || r.failure == dav::Failure::Cancelled)
            Status(u"上次同步：%1 %2"_s.arg(when, result));
        else
            Report(r.error.isEmpty() ? r.failure : dav::Failure::Other, result, userAsked);
        // Deletions held by a pass nobody watched are told once beside the tray icon.
        if (r.Ok() && r.heldDeletions > 0 && !userAsked && !heldTold_ && notify_)
            notify_(u"有 %1 个删除等待确认，请点击“立即同步”。"_s.arg(r.heldDeletions));
        if (r.Ok())
            heldTold_ = r.heldDeletions > 0;
        // Put back: the next pass starts anew and brings what is missing on either side.
        if (r.Ok() && outcome.putBack && Reconcile()) {
            Start(true);
            return;
        }
        // What arrived shows in the list and the choice lists, unless the editor is open:
        // refilling would reset its group box under the user's hands (the next fill shows it).
        if (!r.LocalChanged())
            return;
        // Written through the pass's own connection: the copy in memory reads them again.
        AllContactsChanged();
        if (Program().LoggedIn && !window_.添加通讯录框().Visible())
            FillContactList(window_);
    }

    MainWindow& window_;
    SettingsPanel& panel_;
    std::function<void(const QString&)> showProgress_;
    std::function<void(const QString&)> notify_;
    QTimer timer_;
    std::unique_ptr<PassThread> thread_;
    std::shared_ptr<PassControl> control_;
    dav::Failure shownFailure_ = dav::Failure::None;
    bool passwordAsked_ = false;
    bool heldTold_ = false;
    bool shutDown_ = false;
};

} // namespace

void AttachSync(MainWindow& window, std::function<void(const QString&)> showProgress,
                std::function<void(const QString&)> notify)
{
    new SyncController(window, std::move(showProgress), std::move(notify));
}
