#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace hv::mail {

// A message from the help desk's mailbox that cannot be read as a mail.
constexpr int kUnreadableMessage = 20100;

struct IntakeFile {
    QString fileName;  // as the message names it (not sanitised yet)
    QString mediaType;
    QByteArray contents;
};

// What the intake takes from one message. Every text is UTF-8 decoded
// (encoded words, charsets and transfer encodings undone).
struct IntakeMessage {
    // The Message-ID without its angle brackets; for a message without one, a
    // digest of the message's bytes, so the same message is still known again.
    QString messageId;
    QString senderName;
    QString senderAddress;
    QString subject;
    QString text;                   // the plain-text part, or the HTML part turned into text
    std::optional<QDateTime> date;  // the Date header, in local time
    QList<IntakeFile> files;
};

// Reads a message as the server holds it. Throws hv::Error kUnreadableMessage
// for bytes that are no mail (no header at all).
IntakeMessage parseIntakeMessage(const QByteArray& raw);

// The text a reader sees in an HTML body: no tags, scripts or styles, the
// entities decoded, a line break for each break, paragraph, row or item.
QString htmlToText(const QString& html);

// The call a subject names in the escalation mail's form ("Call 00123", also
// inside "Re: Helvara Escalation - Call 00123"): its number, or nothing.
std::optional<qint64> calledNumberInSubject(const QString& subject);

}  // namespace hv::mail
