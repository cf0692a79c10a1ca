#pragma once

// Keeps a second copy of the program from running in the same graphical session: the first
// copy listens on a local socket in the user's private runtime folder, which no other user
// can enter; a second copy finds it there, asks it to show its main window and ends. Copies
// on other displays of the same user, and other users, have guards of their own.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

class SingleInstanceGuard final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceGuard(QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when no other copy of that name runs in this session: this copy then listens
    // until the guard is destroyed. False when another copy of the same user answers. A
    // socket file that no copy answers on (its copy was killed) is replaced. When the socket
    // cannot be set up at all the program runs unguarded rather than not at all (true).
    bool TryBecomeFirst(const QString& name);
    bool IsListening() const;

    // The socket path for a guard name: in this user's private runtime folder
    // ($XDG_RUNTIME_DIR when it is one, else "hzvtxl" in the user's cache folder, mode 0700),
    // named after a digest of the guard name and the graphical session. A folder too deep for
    // a socket address is named through a descriptor this process holds ("/proc/self/fd/<n>").
    // Empty when there is no private folder.
    static QString ServerName(const QString& name);

    // Asks the copy that holds `name` to show its main window; false when none answers.
    // `windowHandle` is passed along as the request's detail.
    static bool RequestShow(const QString& name, qint64 windowHandle = 0, int timeoutMs = 2000);
    // Hands a file to the copy that holds `name` (a file the user opened with the program);
    // false when none answers.
    static bool RequestOpen(const QString& name, const QString& path, int timeoutMs = 2000);

Q_SIGNALS:
    // A second copy asked this one to show its main window.
    void showRequested();
    // A second copy handed this one a file to open (an absolute path).
    void openRequested(const QString& path);

private:
    void Accept();
    void Serve(QLocalSocket* socket);

    QLocalServer* server_ = nullptr;
};

// The guard name of the program.
inline QString SingleInstanceEventName()
{
    return QStringLiteral("岚舟通讯录已运行");
}

// What a second copy does: marks cx/yyx "1" in the settings, reads cx/hwnd as a number and
// asks the running copy to show its main window, then hands it the files to open. Returns
// the exit code (0); the caller ends the process with it, showing no window and no message.
int HandOverToRunningCopy(const QString& name, const QStringList& files = {});
