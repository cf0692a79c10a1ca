#pragma once

// A real CardDAV server for one test: Radicale (htpasswd authentication) or xandikos, on a
// free loopback port with a temporary storage folder, started and stopped by the test.
//   tests::DavServer server(tests::DavKind::Radicale);
//   if (!server.Start()) GTEST_SKIP() << server.MissingReason();

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <ostream>

namespace tests {

enum class DavKind { Radicale, Xandikos };

// The server's name where a parameterised case prints its parameter.
inline void PrintTo(DavKind kind, std::ostream* out)
{
    *out << (kind == DavKind::Radicale ? "Radicale" : "Xandikos");
}

class DavServer final {
public:
    // With `tls`, Radicale answers HTTPS only, with a self-signed certificate made by openssl.
    explicit DavServer(DavKind kind, bool tls = false);
    ~DavServer();
    DavServer(const DavServer&) = delete;
    DavServer& operator=(const DavServer&) = delete;

    // Starts the server (again, after Stop or Kill, on the same port and storage) and
    // waits until it answers. False when it is not installed or does not come up.
    bool Start();
    QString MissingReason() const { return missing_; }
    void Stop();
    // SIGKILL, as a crash or a pulled cable would end it.
    void Kill();
    bool Running() const;

    DavKind Kind() const { return kind_; }
    QString Name() const;
    QUrl BaseUrl() const;
    // The address book made for the user before the first start.
    QUrl BookUrl() const;
    // A second, empty address book of the same user.
    QUrl SecondBookUrl() const;
    QString User() const;
    QString Password() const;
    QString StorageFolder() const { return dir_.path(); }

private:
    bool Prepare();

    DavKind kind_;
    bool tls_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
    bool prepared_ = false;
    QString missing_;
};

// A server that gives one status and body to every request (fake_dav.py beside the tests).
class ScriptedServer final {
public:
    ScriptedServer(int status, const QByteArray& body);
    ~ScriptedServer();
    bool Start();
    QUrl BaseUrl() const;

private:
    int status_;
    QByteArray body_;
    quint16 port_ = 0;
    std::unique_ptr<QProcess> process_;
};

// An address on this machine where nothing listens.
QUrl DeadUrl();

} // namespace tests
