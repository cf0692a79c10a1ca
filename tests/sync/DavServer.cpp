/*
 * Runs CardDAV servers as child processes on loopback ports. Start has Prepare pick the port and
 * check or write what the server needs, which succeeds only once, then launches the process and
 * polls the port until it accepts a connection. Port and temporary folder outlive Stop and Kill,
 * so a restart finds the same URLs and data. Failures come back as false, with the reason for a
 * real server kept in missing_. The scripted server shares the port and waiting helpers but runs a
 * Python script with a fixed status and body.
 */
#include "sync/DavServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <sys/prctl.h>

#include <csignal>

using namespace Qt::StringLiterals;

namespace tests {

namespace {

const QString kPython = u"/usr/bin/python3"_s;

// Listening on port 0 lets the system choose a free port. The probe closes on return, which leaves
// the number for the server to bind. 0 means that no port could be had.
quint16 FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool Write(const QString& path, const QByteArray& bytes)
{
    // QFile does not create folders, so the parents are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns the exit code, or -1 for a program that cannot be started, crashes or runs longer than
// 30 seconds. Callers compare with 0, so all of these count as failure.
int Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Waits until something listens on the port, while the process runs.
bool WaitForPort(const QProcess& process, quint16 port, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        // A server that exits early, for instance over its settings, ends the wait at once instead
        // of using up the whole time.
        if (process.state() == QProcess::NotRunning)
            return false;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(200))
            return true;
        // A refused connection returns immediately, so without this pause the loop would spin.
        QThread::msleep(50);
    }
    return false;
}

// A server ends with the test that started it, even one that crashed or was killed.
void EndWithParent(QProcess& process)
{
    // The modifier runs in the child between fork and exec, and the setting survives exec, so it
    // has to be installed before start(). Linux ties the signal to the thread that created the
    // child, so that thread must live as long as the server.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

} // namespace

DavServer::DavServer(DavKind kind, bool tls) : kind_(kind), tls_(tls) {}

DavServer::~DavServer()
{
    Stop();
}

QString DavServer::Name() const
{
    return kind_ == DavKind::Radicale ? u"radicale"_s : u"xandikos"_s;
}

QString DavServer::User() const
{
    return kind_ == DavKind::Radicale ? u"alice"_s : QString();
}

QString DavServer::Password() const
{
    // The password holds non-ASCII characters and a space, so a login works only if client and
    // server encode it alike.
    return kind_ == DavKind::Radicale ? u"密码 s3cret"_s : QString();
}

QUrl DavServer::BaseUrl() const
{
    // The port is 0 until Prepare has run, so this URL and the book URLs built on it are of use
    // only after Start.
    return QUrl((tls_ ? u"https://127.0.0.1:%1/"_s : u"http://127.0.0.1:%1/"_s).arg(port_));
}

QUrl DavServer::BookUrl() const
{
    // The Radicale path mirrors the folder that Prepare writes below collection-root; change one
    // and the other must follow.
    return BaseUrl().resolved(
        QUrl(kind_ == DavKind::Radicale ? u"/alice/book/"_s : u"/user/contacts/addressbook/"_s));
}

QUrl DavServer::SecondBookUrl() const
{
    return BaseUrl().resolved(
        QUrl(kind_ == DavKind::Radicale ? u"/alice/work/"_s : u"/user/contacts/work/"_s));
}

bool DavServer::Prepare()
{
    // A second run would pick another port and break URLs already handed out. The flag is set at
    // the very end, so a failed attempt is made again in full.
    if (prepared_)
        return true;
    if (!dir_.isValid()) {
        missing_ = u"no temporary folder"_s;
        return false;
    }
    port_ = FreePort();
    const QString root = dir_.path();
    if (kind_ == DavKind::Radicale) {
        if (!QFileInfo::exists(kPython) || Run(kPython, {u"-c"_s, u"import radicale"_s}) != 0) {
            missing_ = u"radicale is not installed (Debian package radicale)"_s;
            return false;
        }
        // Here -c creates the file, -b takes the password from the command line and -m selects
        // MD5, which must agree with htpasswd_encryption in the settings below.
        if (Run(u"htpasswd"_s,
                {u"-c"_s, u"-b"_s, u"-m"_s, root + u"/users"_s, User(), Password()}) != 0) {
            missing_ = u"htpasswd is not installed (Debian package apache2-utils)"_s;
            return false;
        }
        const QByteArray book = R"({"tag": "VADDRESSBOOK", "D:displayname": "通讯录"})";
        const QByteArray work = R"({"tag": "VADDRESSBOOK", "D:displayname": "工作"})";
        // The books are made by writing Radicale's property files into its storage before it
        // starts. The folder name alice must equal User(), since owner_only rights give each user
        // only their own tree.
        Write(root + u"/store/collection-root/alice/book/.Radicale.props"_s, book);
        Write(root + u"/store/collection-root/alice/work/.Radicale.props"_s, work);
        QString tls;
        if (tls_) {
            // With -nodes the key is stored without a passphrase, so the server can start
            // unattended.
            if (Run(u"openssl"_s, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s,
                                   u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=127.0.0.1"_s, u"-keyout"_s,
                                   root + u"/key.pem"_s, u"-out"_s, root + u"/cert.pem"_s}) != 0) {
                missing_ = u"openssl is not installed"_s;
                return false;
            }
            tls = u"ssl = True\ncertificate = %1/cert.pem\nkey = %1/key.pem\n"_s.arg(root);
        }
        // The first arg() fills %1 with the port, and the second fills both uses of %2 with the
        // folder.
        const QString config = u"[server]\nhosts = 127.0.0.1:%1\n"
                               u"[auth]\ntype = htpasswd\nhtpasswd_filename = %2/users\n"
                               u"htpasswd_encryption = md5\n"
                               u"[storage]\nfilesystem_folder = %2/store\n"
                               u"[rights]\ntype = owner_only\n"
                               u"[logging]\nlevel = error\n"_s.arg(port_)
                                   .arg(root);
        // The TLS lines belong to the [server] section, so they go in just before the [auth]
        // heading that ends it. Without TLS the heading is replaced by itself.
        Write(root + u"/config"_s,
              QString(config).replace(u"[auth]"_s, tls + u"[auth]"_s).toUtf8());
    } else {
        // The lookup goes through sh because command is built into the shell and is not a program
        // of its own.
        if (Run(u"sh"_s, {u"-c"_s, u"command -v xandikos"_s}) != 0) {
            missing_ = u"xandikos is not installed (Debian package xandikos)"_s;
            return false;
        }
    }
    prepared_ = true;
    return true;
}

bool DavServer::Start()
{
    if (Running())
        return true;
    if (!Prepare())
        return false;
    process_ = std::make_unique<QProcess>();
    EndWithParent(*process_);
    const QString root = dir_.path();
    process_->setStandardOutputFile(QProcess::nullDevice());
    // Appending keeps the log of an earlier run when a test restarts the server.
    process_->setStandardErrorFile(root + u"/server.log"_s, QIODevice::Append);
    if (kind_ == DavKind::Radicale) {
        process_->start(kPython, {u"-m"_s, u"radicale"_s, u"--config"_s, root + u"/config"_s});
    } else {
        process_->start(u"xandikos"_s, {u"-d"_s, root + u"/data"_s, u"--defaults"_s, u"-l"_s,
                                        u"127.0.0.1"_s, u"-p"_s, QString::number(port_)});
    }
    // waitForStarted tells only that the program was launched; the port shows when it takes
    // connections. After a failure Kill drops the process, so a later Start tries afresh.
    if (!process_->waitForStarted(10000) || !WaitForPort(*process_, port_, 20000)) {
        missing_ = Name() + u" did not start"_s;
        Kill();
        return false;
    }
    // MKCOL needs a running server, so this comes after the wait. The folder check keeps a restart
    // from making the same book twice.
    if (kind_ == DavKind::Xandikos && !QFileInfo::exists(root + u"/data/user/contacts/work"_s)) {
        // xandikos makes one address book; a second one is made like its own, with MKCOL.
        const QString script = u"import sys, urllib.request\n"
                               u"body = sys.argv[2].encode()\n"
                               u"r = urllib.request.Request(sys.argv[1], data=body, method='MKCOL',"
                               u" headers={'Content-Type': 'application/xml'})\n"
                               u"urllib.request.urlopen(r)\n"_s;
        const QString body =
            uR"(<D:mkcol xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:carddav"><D:set><D:prop>)"
            uR"(<D:resourcetype><D:collection/><C:addressbook/></D:resourcetype>)"
            uR"(<D:displayname>工作</D:displayname></D:prop></D:set></D:mkcol>)"_s;
        // With -c, Python puts the arguments after the script into sys.argv from index 1: first
        // the URL, then the body.
        Run(kPython, {u"-c"_s, script, SecondBookUrl().toString(), body});
    }
    return true;
}

bool DavServer::Running() const
{
    return process_ && process_->state() != QProcess::NotRunning;
}

void DavServer::Stop()
{
    if (!Running())
        return;
    // The server gets five seconds to end by itself on SIGTERM before it is killed.
    process_->terminate();
    if (!process_->waitForFinished(5000))
        Kill();
    process_.reset();
}

void DavServer::Kill()
{
    if (!process_)
        return;
    process_->kill();
    // Waiting here means the process has normally gone before its port is used again by a restart.
    process_->waitForFinished(5000);
    process_.reset();
}

ScriptedServer::ScriptedServer(int status, const QByteArray& body) : status_(status), body_(body) {}

ScriptedServer::~ScriptedServer()
{
    if (process_) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

bool ScriptedServer::Start()
{
    if (!QFileInfo::exists(kPython))
        return false;
    port_ = FreePort();
    process_ = std::make_unique<QProcess>();
    // The body travels as a command-line argument, so it must be UTF-8 text without NUL bytes.
    process_->start(kPython,
                    {QStringLiteral(HZVTXL_SYNC_TEST_DIR "/fake_dav.py"), QString::number(port_),
                     QString::number(status_), QString::fromUtf8(body_)});
    return process_->waitForStarted(10000) && WaitForPort(*process_, port_, 10000);
}

QUrl ScriptedServer::BaseUrl() const
{
    return QUrl(u"http://127.0.0.1:%1/"_s.arg(port_));
}

// The probe that found the port is closed again by the time the URL is used, so a connection is
// refused.
QUrl DeadUrl()
{
    return QUrl(u"http://127.0.0.1:%1/"_s.arg(FreePort()));
}

} // namespace tests
