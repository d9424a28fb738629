#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace hv::test {

// A real IMAP server on loopback: Debian's dovecot, run in the foreground as
// an unprivileged user (dovecot's own when we are root) with its settings,
// its state and one user's Maildir in a private temporary folder, listening
// on 127.0.0.1 only. Stopped and removed at the end.
class ImapServer {
public:
    ImapServer();
    ~ImapServer();

    // With tls, STARTTLS on port() and TLS from the first byte on tlsPort(),
    // with a self-signed certificate for 127.0.0.1 (caFile()); without, clear
    // text only. False (and skip) when dovecot or openssl is missing.
    bool start(bool tls);
    void stop();
    bool running() const { return process_.state() == QProcess::Running; }

    int port() const { return port_; }
    // A loopback port nothing listens on (a server that is down).
    static int unusedPort();
    int tlsPort() const { return tlsPort_; }
    QString caFile() const;
    QString user() const { return QStringLiteral("desk"); }
    QString password() const { return QStringLiteral("desk-secret"); }
    QString whyNot() const { return whyNot_; }
    // The server's log, for a failure's message.
    QString log() const;

    // A message in the user's INBOX (unseen), or in a folder already there.
    void deliver(const QByteArray& raw, const QString& folder = {});
    // Makes a folder (Maildir++) before or while running.
    void addFolder(const QString& folder);
    // Messages of a folder, and how many of them are flagged \Seen.
    int messageCount(const QString& folder = {}) const;
    int seenCount(const QString& folder = {}) const;

private:
    QString maildir(const QString& folder) const;
    void handOver(const QString& path) const;

    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
    int tlsPort_ = 0;
    int delivered_ = 0;
    QString whyNot_;
};

}  // namespace hv::test
