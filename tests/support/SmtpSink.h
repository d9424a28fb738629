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
    // Before start: a recipient containing the text is answered 550; a
    // message containing it is answered 554 after its data.
    void refuseRecipients(const QString& text) { refuseRecipients_ = text; }
    void refuseMessages(const QString& text) { refuseMessages_ = text; }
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
    // Every connection's bytes from the client as they came (after TLS).
    QList<QByteArray> connections() const;

private:
    QString folder_;
    QProcess process_;
    int port_ = 0;
    QString refuseRecipients_;
    QString refuseMessages_;
};

}  // namespace hv::test
