#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>

namespace hv::mail {

// IMAP over TLS from the first byte; any other port upgrades with STARTTLS.
constexpr int kImapsPort = 993;
// The server could not be reached, timed out or broke off.
constexpr int kMailboxUnreachable = 20110;
// The server refused the user name or password.
constexpr int kMailboxLoginRefused = 20111;
// No encrypted connection (none offered, or a certificate not trusted).
constexpr int kMailboxNotSecure = 20112;
// The server refused a command (folder missing, message gone, ...).
constexpr int kMailboxRefused = 20113;
// A message larger than the intake takes (ImapAccount::maxMessageBytes).
constexpr int kMessageTooLarge = 20114;
// The exchange was stopped from outside (ImapMailbox::setCancel): the program
// is logging off or ending.
constexpr int kMailboxCancelled = 20115;

// The help desk's mailbox as the options name it.
struct ImapAccount {
    QString server;
    int port = kImapsPort;
    QString user;
    QString password;
    QString folder = QStringLiteral("INBOX");
    QString moveTo;  // empty: a taken message is flagged \Seen and stays
    // Off: a server without STARTTLS is spoken to in clear.
    bool tlsRequired = true;
    QString caFile;  // trusted certificates; empty: the system's store
    int timeoutSeconds = 30;
    // A message beyond this is left in the mailbox rather than held in memory.
    qint64 maxMessageBytes = 64 * 1024 * 1024;

    bool operator==(const ImapAccount&) const = default;
};

// One connection to the mailbox, kept for the calls made on it. Every failure
// is an hv::Error with one of the numbers above and the server's words.
//
// A message is fetched in two steps so a workstation killed at any moment
// loses none: it is marked with the keyword kPendingKeyword first (fetching
// marks it \Seen), found again by the next poll while that keyword stands, and
// only marked taken (\Seen, or moved) once its call is stored.
class ImapMailbox {
public:
    explicit ImapMailbox(ImapAccount account);
    ~ImapMailbox();
    ImapMailbox(const ImapMailbox&) = delete;
    ImapMailbox& operator=(const ImapMailbox&) = delete;

    static constexpr const char* kPendingKeyword = "$HelvaraPending";

    // UIDs of the messages not taken yet: unseen, or fetched by a poll that
    // did not finish.
    QList<qint64> waiting();
    // The message as the server holds it; kMessageTooLarge beyond the limit.
    QByteArray fetch(qint64 uid);
    // The message is taken: flagged \Seen (or moved) and its keyword removed.
    void markTaken(qint64 uid);
    // The message is left as it was found (unseen), for the mailbox's readers.
    void leave(qint64 uid);

    // A folder name as an IMAP quoted string; throws kMailboxRefused for one
    // that cannot be sent (control characters, non-ASCII, empty).
    static QByteArray quotedFolder(const QString& folder);

    // Once the flag is set, the exchange going on (and every later one) ends
    // within a second with kMailboxCancelled, whatever the server does.
    void setCancel(const std::atomic<bool>* flag) { cancel_ = flag; }

private:
    QByteArray run(const QByteArray& url, const QByteArray& command);
    QByteArray folderUrl() const;

    ImapAccount account_;
    void* curl_ = nullptr;
    const std::atomic<bool>* cancel_ = nullptr;
};

}  // namespace hv::mail
