#include "EscalationMessage.h"

#include <QStringList>
#include <QUuid>

#include "app/AppContext.h"
#include "base/DateText.h"

namespace hv::mail {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString crlfLines(QString text) {
    text.replace(kCrLf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), kCrLf);
    return text;
}

// UTF-8 encoded words of at most 75 characters, folded onto continuation
// lines, so a long name keeps every header line short.
QByteArray encodedWords(const QString& text) {
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair stays in one word.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray piece = text.mid(i, n).toUtf8();
        i += n - 1;
        if (chunk.size() + piece.size() > 45) {
            words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
            chunk.clear();
        }
        chunk += piece;
    }
    words.append("=?UTF-8?B?" + chunk.toBase64() + "?=");
    return words.join("\r\n ");
}

// A display name as a quoted string, or encoded word when it is not plain ASCII.
QByteArray displayName(const QString& name) {
    const QString safe = headerSafe(name).trimmed();
    bool ascii = true;
    for (QChar c : safe)
        ascii = ascii && c.unicode() < 0x7f;
    if (ascii) {
        QString quoted = safe;
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        quoted.replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return '"' + quoted.toLatin1() + '"';
    }
    return encodedWords(safe);
}

// A header text as it stands when plain ASCII, else one encoded word.
QByteArray headerText(const QString& text) {
    const QString safe = headerSafe(text);
    for (QChar c : safe)
        if (c.unicode() >= 0x7f)
            return encodedWords(safe);
    return safe.toLatin1();
}

// A fresh identifier on the sender's domain.
QByteArray messageId(const QString& fromAddress) {
    QString domain = addressSafe(fromAddress).section(QLatin1Char('@'), -1);
    if (!fromAddress.contains(QLatin1Char('@')) || domain.isEmpty() ||
        domain.toLatin1() != domain.toUtf8())
        domain = QStringLiteral("helvara.invalid");
    return '<' + QUuid::createUuid().toByteArray(QUuid::Id128) + '@' + domain.toLatin1() + '>';
}

QByteArray mailbox(const QString& name, const QString& address) {
    const QByteArray addr = '<' + addressSafe(address).toUtf8() + '>';
    return headerSafe(name).trimmed().isEmpty() ? addr : displayName(name) + ' ' + addr;
}

// Quoted-printable: the text comes through whole, in lines of at most 76 of
// plain ASCII, whatever the server takes. The body's line breaks are CR LF
// already; every other control character is encoded.
QByteArray quotedPrintable(const QByteArray& body) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (n + 1 < lines.size() && line.endsWith('\r'))
            line.chop(1);
        int width = 0;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            const bool last = i + 1 == line.size();
            QByteArray piece;
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last))
                piece = QByteArray(1, char(c));
            else
                piece = QByteArray("=") + hex[c >> 4] + hex[c & 15];
            if (width + piece.size() > 75) {
                out += "=\r\n";
                width = 0;
            }
            out += piece;
            width += int(piece.size());
        }
        if (n + 1 < lines.size())
            out += "\r\n";
    }
    return out;
}

}  // namespace

qint64 callNumberValue(const QString& callNumberText) {
    const QString text = callNumberText.trimmed();
    qint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > 0x7fffffff)
            return 0;
    }
    return value;
}

QString escalationSubject(const QString& callNumberText) {
    return QStringLiteral("Helvara Escalation - Call ") +
           formatCallNumber(callNumberValue(callNumberText));
}

QString escalationBody(const EscalationRequest& request, const EscalationFacts& facts,
                       const AppInfo& info, const QLocale& locale) {
    const QString dash(34, QLatin1Char('-'));
    const QString longDash(61, QLatin1Char('-'));
    const QString date = formatDateTime(facts.when, DateFormat::LongDate, locale) +
                         QLatin1Char(' ') + formatDateTime(facts.when, DateFormat::Time, locale);
    const QStringList lines = {
        QStringLiteral("The following call has been escalated to you."),
        QString(),
        QStringLiteral("Escalated From: ") + facts.sender,
        QStringLiteral("Escalated To:   ") + facts.recipient,
        QStringLiteral("Escalation Date: ") + date,
        QStringLiteral("Escalation Notes:"),
        dash,
        facts.notes,
        dash,
        QString(),
        QString(),
        QString(),
        QStringLiteral("CALL INFORMATION "),
        dash,
        QString(),
        QStringLiteral("Call Number: ") + request.callNumber,
        QStringLiteral("Caller: ") + request.caller,
        QStringLiteral("Call Date: ") + request.callDate,
        QString(),
        QStringLiteral("Call Problem:"),
        dash,
        request.problem,
        dash,
        QString(),
        QString(),
        QString(),
        longDash,
        QStringLiteral("Call Escalated By: Morvane - Helvara %1.%2.%3")
            .arg(info.major)
            .arg(info.minor)
            .arg(info.revision),
        MakerWebSite,
    };
    // Every field may hold line breaks of any kind (a caller typed
    // "x\n.\ny"): each becomes CR LF, so no bare CR or LF reaches the server
    // and a line holding a lone dot is one the transfer doubles.
    return crlfLines(lines.join(kCrLf));
}

QString headerSafe(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f && c != QChar(0x2028) &&
            c != QChar(0x2029) && c != QChar(0x85))
            out.append(c);
    return out;
}

QString addressSafe(const QString& address) {
    QString out;
    for (QChar c : headerSafe(address).trimmed())
        if (c != QLatin1Char('<') && c != QLatin1Char('>') && !c.isSpace())
            out.append(c);
    return out;
}

QByteArray mailMessage(const MailHeader& header, const QString& body) {
    QByteArray m;
    const auto line = [&m](const QByteArray& text) { m += text + "\r\n"; };
    line("Date: " + header.date.toString(Qt::RFC2822Date).toLatin1());
    line("From: " + mailbox(header.fromName, header.fromAddress));
    line("To: " + mailbox(header.toName, header.toAddress));
    line("Subject: " + headerText(header.subject));
    line("Message-ID: " + messageId(header.fromAddress));
    line("MIME-Version: 1.0");
    line("Content-Type: text/plain; charset=UTF-8");
    line("Content-Transfer-Encoding: quoted-printable");
    line(QByteArray());
    m += quotedPrintable(crlfLines(body).toUtf8());
    return m;
}

}  // namespace hv::mail
