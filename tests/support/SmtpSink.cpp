/*
 * Runs the Python mail server as a child process and reads back what it leaves in the folder. The
 * refusal texts become command-line arguments, so they count only if set before start().
 * messages() and connections() read the files anew at each call and need no running process, so
 * results can still be fetched after stop().
 */
#include "SmtpSink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "TestPrograms.h"

namespace hv::test {

namespace {

// A file that is missing or cannot be opened reads as empty, the same as an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The system's interpreter carries the server module.
QString python() {
    if (QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

}  // namespace

SmtpSink::SmtpSink(QString folder) : folder_(std::move(folder)) {
    QDir().mkpath(folder_);
}

SmtpSink::~SmtpSink() {
    stop();
}

bool SmtpSink::start(int port, const QString& cert, const QString& key) {
    const QString script = hv::test::smtpSinkScript();
    QStringList args{script, folder_, QString::number(port)};
    if (!cert.isEmpty())
        args << cert << key;
    if (!refuseRecipients_.isEmpty())
        args << QStringLiteral("--refuse-rcpt") << refuseRecipients_;
    if (!refuseMessages_.isEmpty())
        args << QStringLiteral("--refuse-data") << refuseMessages_;
    process_.start(python(), args);
    if (!process_.waitForStarted(30000))
        return false;
    // The server's first output line is its port, which is how a caller asking for port 0 learns
    // the real one. Waiting for a full line avoids reading half a number, and text that is no
    // number becomes 0 and fails the start.
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(60000))
            return false;
    port_ = process_.readLine().trimmed().toInt();
    return port_ > 0;
}

void SmtpSink::stop() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished(30000);
}

QByteArray SmtpSink::Message::header(const QByteArray& name) const {
    const QByteArray head = data.left(data.indexOf("\r\n\r\n"));
    // The colon is part of the match, so "To" does not find "Topic:". For "Subject: Hi", asking
    // for "subject" skips eight characters and trims the space and the carriage return left by the
    // split. The first match wins, and a folded header gives its first line only.
    for (const QByteArray& line : head.split('\n'))
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    return {};
}

QByteArray SmtpSink::Message::body() const {
    QByteArray b = data.mid(data.indexOf("\r\n\r\n") + 4);
    if (b.endsWith("\r\n"))
        b.chop(2);
    return b;
}

QList<SmtpSink::Message> SmtpSink::messages() const {
    QList<Message> list;
    // Numbering starts at 1 and the first missing .eml file ends the list, so messages come back
    // in number order.
    for (int n = 1;; ++n) {
        const QString base = QDir(folder_).filePath(QStringLiteral("msg%1").arg(n));
        if (!QFileInfo::exists(base + QStringLiteral(".eml")))
            break;
        list.append({readAll(base + QStringLiteral(".from")), readAll(base + QStringLiteral(".to")),
                     readAll(base + QStringLiteral(".eml")),
                     readAll(base + QStringLiteral(".tls")) == "1"});
    }
    return list;
}

QList<QByteArray> SmtpSink::connections() const {
    QList<QByteArray> list;
    for (int n = 1;; ++n) {
        const QString path = QDir(folder_).filePath(QStringLiteral("conn%1.raw").arg(n));
        if (!QFileInfo::exists(path))
            break;
        list.append(readAll(path));
    }
    return list;
}

}  // namespace hv::test
