#pragma once

// Keeps a second copy of the program from running: the first copy listens on a per-user
// local socket in the abstract namespace (nothing is left behind after a crash); a second
// copy finds it there, asks it to show its main window and ends.

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class SingleInstanceGuard final : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceGuard(QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when no other copy of that name runs: this copy then listens until the guard is
    // destroyed. False when another copy of the same user answers. When the socket cannot
    // be set up at all the program runs unguarded rather than not at all (true).
    bool TryBecomeFirst(const QString& name);
    bool IsListening() const;

    // The socket name for a guard name: derived from the name and the user id.
    static QString ServerName(const QString& name);

    // Asks the copy that holds `name` to show its main window; false when none answers.
    // `windowHandle` is passed along as the request's detail.
    static bool RequestShow(const QString& name, qint64 windowHandle = 0, int timeoutMs = 2000);

Q_SIGNALS:
    // A second copy asked this one to show its main window.
    void showRequested();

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
// asks the running copy to show its main window. Returns the exit code (0); the caller ends
// the process with it, showing no window and no message.
int HandOverToRunningCopy(const QString& name);
