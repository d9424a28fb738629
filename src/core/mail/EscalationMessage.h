#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace hv {

struct AppInfo;
struct EscalationRequest;

namespace mail {

// The two ways of escalating, as the type list shows them and the call row
// stores them.
inline const QString InternetMail = QStringLiteral("Internet Mail");
inline const QString InternalEscalation = QStringLiteral("Internal Escalation");

// The maker's address on the last line of an escalation mail.
inline const QString MakerWebSite = QStringLiteral("http://www.morvane.example");

// The call number of a request text, read from its leading digits ("00042"
// and "42" are call 42; no digits: 0).
qint64 callNumberValue(const QString& callNumberText);

// "Helvara Escalation - Call 00042".
QString escalationSubject(const QString& callNumberText);

// Who escalates to whom, when, and with which notes.
struct EscalationFacts {
    QString sender;     // full name
    QString recipient;  // full name
    QDateTime when;
    QString notes;  // as typed
};

// The mail body: lines joined by CR LF, none after the last line. A line break
// of any kind inside any field (names, caller, notes, problem) becomes CR LF
// as well, so the message has no bare CR or LF.
QString escalationBody(const EscalationRequest& request, const EscalationFacts& facts,
                       const AppInfo& info, const QLocale& locale = {});

// The mail as sent: header lines, an empty line, the body in UTF-8, always
// quoted-printable, so the server sees lines of plain ASCII ending in CR LF
// whatever it offers. Header values lose every line break and control
// character, so no typed text can add a header line; each mail gets a fresh
// Message-ID on the sender's domain.
struct MailHeader {
    QString fromName;
    QString fromAddress;
    QString toName;
    QString toAddress;
    QString subject;
    QDateTime date;
};
QByteArray mailMessage(const MailHeader& header, const QString& body);

// A header value or address without CR, LF or other control characters.
QString headerSafe(const QString& value);
// An address fit for the envelope and the header: header-safe and without
// angle brackets or blanks.
QString addressSafe(const QString& address);

}  // namespace mail
}  // namespace hv
