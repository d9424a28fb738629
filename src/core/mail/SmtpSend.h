#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace hv::mail {

// The server could not be reached, timed out or broke off the exchange. A
// server that answers with a refusal is not this: its reply is the failure.
constexpr int kSendFailure = 20001;
// Implicit TLS from the first byte; any other port upgrades with STARTTLS,
// and a server that does not offer it gets no mail unless clear text is
// allowed.
constexpr int kImplicitTlsPort = 465;
constexpr int kConnectTimeoutSeconds = 30;
constexpr int kResponseTimeoutSeconds = 60;

struct SmtpRequest {
    QString server;
    int port = 0;
    QString from;  // envelope sender
    QString to;    // envelope recipient
    QByteArray message;
    // Where trusted certificates come from; empty: the system's store.
    QString caFile;
    // Without STARTTLS on offer, send in clear on the same connection. Off
    // unless the user's mail settings say so.
    bool allowClearText = false;
};

struct SmtpResult {
    bool ok = false;
    bool cancelled = false;
    // kSendFailure; the server's reply code when it refused (4xx, 5xx);
    // otherwise 20000 + the transfer library's code.
    int number = 0;
    QString description;  // what went wrong, with the server's reply if any
    int step = 0;         // the mail step that failed (1 to 12)
};

// One SMTP exchange, blocking. progress(done, total) is called on the calling
// thread; cancel makes the exchange end soon as cancelled.
using SmtpProgress = std::function<void(qint64 done, qint64 total)>;
SmtpResult sendSmtp(const SmtpRequest& request, const SmtpProgress& progress,
                    const std::atomic<bool>& cancel);

// Runs one exchange on a worker thread and reports on the thread that owns
// it, so the window stays responsive. Destroying it cancels and waits.
class MailSender : public QObject {
    Q_OBJECT
public:
    explicit MailSender(QObject* parent = nullptr);
    ~MailSender() override;

    bool busy() const { return worker_.joinable(); }
    // Starts an exchange; false while one is still running.
    bool start(const SmtpRequest& request);
    // Cancels a running exchange and waits for its end; finished() is
    // emitted before it returns (an exchange that had already succeeded
    // reports success).
    void cancelAndWait();

signals:
    void progress(qint64 done, qint64 total);
    void finished(const hv::mail::SmtpResult& result);

private:
    void deliver();

    std::thread worker_;
    int run_ = 0;  // number of the latest exchange
    std::atomic<bool> cancel_{false};
    std::mutex mutex_;
    std::optional<SmtpResult> result_;
};

}  // namespace hv::mail

Q_DECLARE_METATYPE(hv::mail::SmtpResult)
