#pragma once

// The sync password in the desktop's secret store (QtKeychain: the Secret Service through
// libsecret), never in config.ini or the database. Where no secret service runs the
// password is kept in memory for this run only, and Persistent() says so.

#include <QString>

class PasswordStore final {
public:
    // The password stored for this account, empty when there is none.
    QString Read(const QString& account);
    // Keeps it for the session, and in the secret store when there is one.
    void Write(const QString& account, const QString& password);
    // False once the secret store was found missing.
    bool Persistent() const { return persistent_; }
    // Forgets what this run learnt: the passwords kept for the session and a missing store
    // (each test starts as a new run would).
    void ForgetSession();

private:
    bool persistent_ = true;
};

// The one store of the program.
PasswordStore& SyncPasswords();
