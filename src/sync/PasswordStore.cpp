/*
 * Looks a password up in memory first, then in the keychain, blocking in a local event loop until
 * the job ends. Passwords read or written stay in a process-wide map, which answers later reads.
 * Once persistent_ turns false, the keychain is left alone until ForgetSession().
 */
#include "sync/PasswordStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"hzvtxl-sync"_s;

QHash<QString, QString>& SessionPasswords()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

// Runs a job to its end; the secret service answers over D-Bus, in this event loop.
void RunJob(QKeychain::Job& job)
{
    // Callers keep their jobs on the stack, so a job must not delete itself on finishing.
    job.setAutoDelete(false);
    // Never the plain-text file QtKeychain falls back to otherwise.
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

// A missing entry is not among these, so an account without a password leaves the store in use.
bool NoStore(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::OtherError ||
           error == QKeychain::NotImplemented || error == QKeychain::AccessDenied;
}

} // namespace

QString PasswordStore::Read(const QString& account)
{
    const auto session = SessionPasswords().constFind(account);
    if (session != SessionPasswords().cend())
        return *session;
    if (!persistent_)
        return {};
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(account);
    RunJob(job);
    if (job.error() == QKeychain::NoError) {
        SessionPasswords().insert(account, job.textData());
        return job.textData();
    }
    if (NoStore(job.error()))
        persistent_ = false;
    return {};
}

void PasswordStore::Write(const QString& account, const QString& password)
{
    // Kept in memory first, so the password lasts this run even if the job fails.
    SessionPasswords().insert(account, password);
    if (!persistent_)
        return;
    QKeychain::WritePasswordJob job(kService);
    job.setKey(account);
    job.setTextData(password);
    RunJob(job);
    // Stricter than Read(): any error ends use of the store.
    if (job.error() != QKeychain::NoError)
        persistent_ = false;
}

void PasswordStore::ForgetSession()
{
    SessionPasswords().clear();
    persistent_ = true;
}

PasswordStore& SyncPasswords()
{
    static PasswordStore store;
    return store;
}
