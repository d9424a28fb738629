/*
 * Runs a private Dovecot IMAP server for tests, on loopback ports picked at start, with its
 * configuration, log, certificate and mail in one temporary folder. start() writes the files,
 * launches the process and waits until the ports answer; stop() ends it. Messages are delivered
 * and counted directly in the Maildir folders, without IMAP. What is written there is handed to
 * the account the server runs as, which under root differs from the test's own.
 */
#include "ImapServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace hv::test {

namespace {

const char* const kDovecot = "/usr/sbin/dovecot";

// A port nothing listens on now (the kernel's choice for a loopback bind).
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    // sin_port is still 0 from the zeroed address, which lets the kernel choose; getsockname then
    // tells the number. The result stays 0 if either call fails.
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

// Tries a connection and closes it at once, as a sign that the server is listening.
bool accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

bool root() {
    return ::geteuid() == 0;
}

// The user the server runs as: dovecot's own when we are root, else us.
struct RunAs {
    QString name;
    uid_t uid;
    gid_t gid;
};
RunAs runAs() {
    if (root())
        if (const passwd* p = ::getpwnam("dovecot"))
            return {QString::fromLocal8Bit(p->pw_name), p->pw_uid, p->pw_gid};
    // Reached as a normal user, and also as root when there is no dovecot account.
    const passwd* p = ::getpwuid(::geteuid());
    return {p ? QString::fromLocal8Bit(p->pw_name) : QString(), ::geteuid(), ::getegid()};
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

}  // namespace

ImapServer::ImapServer() = default;

int ImapServer::unusedPort() {
    return freePort();
}

ImapServer::~ImapServer() {
    // Runs before the members are destroyed, so the process ends while its folder still exists.
    stop();
}

QString ImapServer::log() const {
    QFile f(dir_.filePath(QStringLiteral("dovecot.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// The certificate is self-signed, so it is also the authority a client has to accept. It is made
// by start() with TLS.
QString ImapServer::caFile() const {
    return dir_.filePath(QStringLiteral("cert.pem"));
}

// In this Maildir layout a folder is a directory with a leading dot inside the inbox: "Sent" is
// home/Maildir/.Sent. An empty name means the inbox itself.
QString ImapServer::maildir(const QString& folder) const {
    const QString base = dir_.filePath(QStringLiteral("home/Maildir"));
    return folder.isEmpty() ? base : base + QStringLiteral("/.") + folder;
}

// As a normal user this sets the owner the file already has; as root the server could otherwise
// not write to it.
void ImapServer::handOver(const QString& path) const {
    const RunAs who = runAs();
    if (::chown(path.toLocal8Bit().constData(), who.uid, who.gid) != 0)
        qWarning("cannot hand %s to the server", qPrintable(path));
}

void ImapServer::addFolder(const QString& folder) {
    // The folder comes before its three parts, so that it too is handed over and not just created
    // on the way by mkpath.
    QStringList made{maildir(folder)};
    for (const char* sub : {"cur", "new", "tmp"})
        made << maildir(folder) + QLatin1Char('/') + QLatin1String(sub);
    for (const QString& d : made) {
        QDir().mkpath(d);
        handOver(d);
    }
}

void ImapServer::deliver(const QByteArray& raw, const QString& folder) {
    addFolder(folder);
    // The running number keeps names apart when several messages arrive within one second.
    const QString name = QStringLiteral("%1.test%2.localhost")
                             .arg(QDateTime::currentSecsSinceEpoch())
                             .arg(++delivered_);
    // The message is written and handed over in tmp and then renamed into new, so the server never
    // finds a half-written one or one it may not read.
    const QString tmp = maildir(folder) + QStringLiteral("/tmp/") + name;
    writeFile(tmp, raw);
    handOver(tmp);
    QFile::rename(tmp, maildir(folder) + QStringLiteral("/new/") + name);
}

// Both places count, because the server moves a message from new to cur once a session has taken
// notice of it.
int ImapServer::messageCount(const QString& folder) const {
    return int(QDir(maildir(folder) + QStringLiteral("/new")).entryList(QDir::Files).size() +
               QDir(maildir(folder) + QStringLiteral("/cur")).entryList(QDir::Files).size());
}

int ImapServer::seenCount(const QString& folder) const {
    int seen = 0;
    // Flags are part of the file name in cur; messages still in new have none and are not seen.
    for (const QString& f : QDir(maildir(folder) + QStringLiteral("/cur")).entryList(QDir::Files)) {
        // For a name ending in ":2,FS" the flags start three characters on, and the S in "FS"
        // marks it as seen. A name without this part does not count.
        const qsizetype info = f.indexOf(QLatin1String(":2,"));
        if (info >= 0 && f.mid(info + 3).contains(QLatin1Char('S')))
            ++seen;
    }
    return seen;
}

bool ImapServer::start(bool tls) {
    if (!QFileInfo::exists(QString::fromLatin1(kDovecot))) {
        whyNot_ = QStringLiteral("dovecot is not installed (dovecot-imapd)");
        return false;
    }
    if (!dir_.isValid()) {
        whyNot_ = QStringLiteral("no temporary folder");
        return false;
    }
    const RunAs who = runAs();
    const QString d = dir_.path();
    for (const char* sub : {"run", "state", "home"})
        QDir().mkpath(d + QLatin1Char('/') + QLatin1String(sub));
    // Creates the inbox, so mail can be counted before the first delivery.
    addFolder({});

    if (tls) {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                       "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                       "-keyout", d + "/key.pem", "-out", d + "/cert.pem"});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            whyNot_ = QStringLiteral("openssl could not make a certificate");
            return false;
        }
    }
    port_ = freePort();
    // Port 0 turns Dovecot's imaps listener off.
    tlsPort_ = tls ? freePort() : 0;
    // Only name and password are filled in; uid, gid and home come from the static userdb in the
    // configuration.
    writeFile(d + "/passwd", (user() + ":{PLAIN}" + password() + "::::::\n").toUtf8());
    // The first arg call fills %1 to %4 together, and each later one takes the lowest number left:
    // uid, gid, port, TLS port. first_valid_uid and first_valid_gid are lowered because Dovecot by
    // default refuses mail users with low system ids. The empty chroot entries matter without
    // root, as only root may change the root directory.
    QString conf =
        QStringLiteral(R"(
base_dir = %1/run
state_dir = %1/state
log_path = %1/dovecot.log
info_log_path = %1/dovecot.log
protocols = imap
listen = 127.0.0.1
ssl = %2
disable_plaintext_auth = no
auth_failure_delay = 0
auth_mechanisms = plain login
default_internal_user = %3
default_internal_group = %4
default_login_user = %3
passdb {
  driver = passwd-file
  args = %1/passwd
}
userdb {
  driver = static
  args = uid=%5 gid=%6 home=%1/home
}
mail_location = maildir:~/Maildir
first_valid_uid = %5
first_valid_gid = %6
service imap-login {
  chroot =
  inet_listener imap {
    address = 127.0.0.1
    port = %7
  }
  inet_listener imaps {
    address = 127.0.0.1
    port = %8
    ssl = yes
  }
}
service anvil {
  chroot =
}
service stats {
  chroot =
}
)")
            .arg(d, tls ? QStringLiteral("yes") : QStringLiteral("no"), who.name, who.name)
            .arg(who.uid)
            .arg(who.gid)
            .arg(port_)
            .arg(tlsPort_);
    // The "<" makes Dovecot read the files, which exist only with TLS, so these lines are left out
    // otherwise.
    if (tls)
        conf += QStringLiteral("ssl_cert = <%1/cert.pem\nssl_key = <%1/key.pem\n").arg(d);
    writeFile(d + "/dovecot.conf", conf.toUtf8());
    // This must come before the launch, since the server opens these files under its own account.
    // The key and certificate are skipped when TLS is off.
    for (const QString& f : {d, d + "/run", d + "/state", d + "/home", d + "/passwd",
                             d + "/dovecot.conf", d + "/key.pem", d + "/cert.pem"})
        if (QFileInfo::exists(f))
            handOver(f);

    // -F keeps Dovecot in the foreground; a server that detached itself could not be stopped
    // through process_.
    QStringList args{QStringLiteral("-F"), QStringLiteral("-c"), d + "/dovecot.conf"};
    if (root()) {
        // setpriv execs the server itself, so stopping the process stops it.
        args.prepend(QString::fromLatin1(kDovecot));
        // "--" ends setpriv's own options, so that -F and -c reach Dovecot.
        args = QStringList{QStringLiteral("--reuid=%1").arg(who.uid),
                           QStringLiteral("--regid=%1").arg(who.gid),
                           QStringLiteral("--clear-groups"), QStringLiteral("--")} +
               args;
        process_.start(QStringLiteral("setpriv"), args);
    } else {
        process_.start(QString::fromLatin1(kDovecot), args);
    }
    process_.setProcessChannelMode(QProcess::MergedChannels);
    if (!process_.waitForStarted(30000)) {
        whyNot_ = QStringLiteral("dovecot did not start");
        return false;
    }
    QElapsedTimer t;
    t.start();
    // A started process is not yet a listening one, so each port in use is tried every 50 ms. The
    // wait ends early if the process dies, and after 30 seconds at the latest.
    while (!accepts(port_) || (tls && !accepts(tlsPort_))) {
        if (process_.state() != QProcess::Running || t.elapsed() > 30000) {
            QFile log(d + "/dovecot.log");
            log.open(QIODevice::ReadOnly);
            // The reason is put together before stop(), from the process output and the server's
            // log.
            whyNot_ = QStringLiteral("dovecot did not listen: ") +
                      QString::fromLocal8Bit(process_.readAll() + log.readAll());
            stop();
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

void ImapServer::stop() {
    // Makes a second call, or one without a started server, do nothing.
    if (process_.state() == QProcess::NotRunning)
        return;
    // A polite end comes first, so that Dovecot can shut down its own child processes; after ten
    // seconds it is killed.
    process_.terminate();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

}  // namespace hv::test
