#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>

namespace hv::test {

// A real mail server on loopback (support_programs/smtp_sink.py) that keeps
// every message it is given as files in a folder.
class SmtpSink {
public:
    explicit SmtpSink(QString folder);
    ~SmtpSink();

    // Starts listening (port 0: any free port) and waits until it does. With
    // a certificate and key the server offers STARTTLS.
    bool start(int port = 0, const QString& cert = {}, const QString& key = {});
    void stop();
    int port() const { return port_; }

    struct Message {
        QByteArray from;   // envelope sender
        QByteArray to;     // envelope recipients, one a line
        QByteArray data;   // the data as received
        bool tls = false;  // came over TLS
        QByteArray header(const QByteArray& name) const;
        // The body without the line break that ends the data of every message.
        QByteArray body() const;
    };
    QList<Message> messages() const;

private:
    QString folder_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace hv::test
