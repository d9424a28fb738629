/*
 * Sends one mail over SMTP with libcurl and turns the outcome into a result with a number, a text
 * and the step reached. The request's port and clear text setting select the encryption mode, one
 * attempt sets up and runs a curl handle, and the callbacks record the dialogue in a shared
 * structure that the result is worked out from. MailSender runs this on a worker thread, which
 * stores the result under a mutex and posts a call to the owner's thread to join it and emit the
 * signal. The thread handle and run number have no lock, so starting, cancelling and delivering
 * belong on the owner's thread.
 */
#include "SmtpSend.h"

#include <curl/curl.h>

#include <QMetaObject>
#include <QUrl>
#include <algorithm>
#include <cstring>

namespace hv::mail {

namespace {

// Optional: STARTTLS when offered, else clear text on the same connection.
enum class Tls { Implicit, Required, Optional };

// What the callbacks of one attempt share.
struct Exchange {
    // Borrowed from the request, like the two pointers below, so the caller's objects must outlive
    // the transfer.
    const QByteArray* data = nullptr;
    qint64 offset = 0;
    int step = 0;
    bool startTlsOffered = false;
    QByteArray reply;  // the reply being read, every line of it
    bool replyDone = true;
    QByteArray refusal;  // the last 4xx or 5xx reply, while it stands
    qint64 lastDone = 0;
    const SmtpProgress* progress = nullptr;
    const std::atomic<bool>* cancel = nullptr;
};

size_t readBody(char* buffer, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    // Once everything has been handed over this is 0, and the 0 returned tells libcurl that the
    // upload is complete.
    const qint64 left = x->data->size() - x->offset;
    const size_t n = size_t(std::min<qint64>(left, qint64(size * count)));
    std::memcpy(buffer, x->data->constData() + x->offset, n);
    x->offset += qint64(n);
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto* x = static_cast<Exchange*>(user);
    // A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which
    // sendSmtp reports as cancelled.
    if (x->cancel->load())
        return 1;
    // libcurl calls this repeatedly even when nothing has moved; only a changed count is passed
    // on.
    if (uploaded > 0 && uploaded != x->lastDone) {
        x->lastDone = uploaded;
        (*x->progress)(uploaded, x->data->size());
    }
    return 0;
}

// Follows the dialogue to know the step that runs and whether the server
// offers STARTTLS.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const QByteArray text = QByteArray(data, qsizetype(size)).trimmed().toUpper();
    // The step only moves forward from connecting (9) to the greeting (10), the envelope (11) and
    // the data (12). Other commands, such as the closing QUIT, leave it where it is.
    if (type == CURLINFO_HEADER_OUT) {
        if (text.startsWith("DATA"))
            x->step = 12;
        else if (text.startsWith("MAIL FROM") || text.startsWith("RCPT TO"))
            x->step = 11;
        else if (x->step < 10)
            x->step = 10;  // greeting answered: EHLO, STARTTLS
    } else if (type == CURLINFO_HEADER_IN) {
        // Matches both "250-STARTTLS" and "250 STARTTLS", since the keyword starts after the code
        // and one separator.
        if (text.size() > 4 && text.startsWith("250") && text.mid(4).trimmed() == "STARTTLS")
            x->startTlsOffered = true;
        // "250-..." continues a reply, "250 ..." ends it.
        const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
        // Here the flag still describes the previous line: if that one ended a reply, this line
        // starts a new one, otherwise it is joined on with a blank.
        if (x->replyDone)
            x->reply.clear();
        else
            x->reply += ' ';
        x->reply += line;
        x->replyDone = line.size() < 4 || line[3] != '-';
        if (x->replyDone) {
            // A later success clears a refusal (EHLO refused, HELO taken),
            // but not the server's goodbye to the QUIT after it.
            if (x->reply.startsWith('4') || x->reply.startsWith('5'))
                x->refusal = x->reply;
            else if (!x->reply.startsWith("221"))
                x->refusal.clear();
        }
    }
    return 0;
}

// Connection and dialogue failures: the server is unreachable, times out or
// breaks off.
bool transportFailure(CURLcode code) {
    // These codes are all reported as the single number kSendFailure; any other keeps its own
    // number on top of 20000.
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_PARTIAL_FILE:
        case CURLE_UPLOAD_FAILED:
            return true;
        default:
            return false;
    }
}

void initOnce() {
    // Global initialisation must come before any handle is made, and several senders may start at
    // once on different threads, so the flag lets one do it while the others wait.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Attempt {
    CURLcode code = CURLE_OK;
    int step = 0;
    bool startTlsOffered = false;
    QByteArray refusal;  // the server's refusal that ended it, if any
    QString error;
};

// The reply code of a server's answer ("550 5.1.1 ..." gives 550), 0 if none.
int replyCode(const QByteArray& reply) {
    bool ok = false;
    // A short text such as "55" converts to a number too, so the length is checked as well; an
    // empty reply gives 0, which does not count as a refusal.
    const int code = reply.left(3).toInt(&ok);
    return ok && reply.size() >= 3 ? code : 0;
}

// A server that answered with a refusal said why; 421 is its way of closing
// the connection, which is a broken exchange like any other.
bool refusal(int code) {
    return code >= 400 && code < 600 && code != 421;
}

Attempt attempt(const SmtpRequest& r, Tls tls, const SmtpProgress& progress,
                const std::atomic<bool>& cancel) {
    Attempt a;
    Exchange x;
    x.data = &r.message;
    x.progress = &progress;
    x.cancel = &cancel;
    char errorText[CURL_ERROR_SIZE] = {};

    // Step 2 makes the handle; a fresh one holds no previous message.
    CURL* curl = curl_easy_init();
    curl_slist* recipients = nullptr;
    // Sets one option unless an earlier one failed. The first failure therefore keeps its code and
    // step, the remaining options are skipped, and the transfer is not run.
    const auto set = [&](int step, auto option, auto value) {
        if (a.code != CURLE_OK)
            return;
        a.step = step;
        a.code = curl_easy_setopt(curl, option, value);
    };
    if (!curl) {
        a.step = 2;
        a.code = CURLE_FAILED_INIT;
        return a;
    }
    const QByteArray to = '<' + r.to.toUtf8() + '>';
    const QByteArray from = '<' + r.from.toUtf8() + '>';
    QUrl url;
    url.setScheme(tls == Tls::Implicit ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(r.server.trimmed());
    // An unusable server name is replaced by one in the reserved .invalid domain, which is not
    // meant to resolve, so the attempt ends through the ordinary error path.
    const QByteArray urlText = url.isValid() && !url.host().isEmpty()
                                   ? url.toEncoded()
                                   : QByteArray("smtp://invalid-server-name.invalid");
    const QByteArray caFile = r.caFile.toLocal8Bit();

    set(1, CURLOPT_UPLOAD, 1L);
    set(2, CURLOPT_NOSIGNAL, 1L);
    set(2, CURLOPT_ERRORBUFFER, errorText);
    // libcurl keeps a pointer to this list instead of copying it, so it is freed only after the
    // transfer.
    recipients = curl_slist_append(nullptr, to.constData());
    set(3, CURLOPT_MAIL_RCPT, recipients);
    set(4, CURLOPT_MAIL_FROM, from.constData());
    set(5, CURLOPT_URL, urlText.constData());
    set(6, CURLOPT_PORT, long(r.port));
    set(8, CURLOPT_INFILESIZE_LARGE, curl_off_t(r.message.size()));
    set(9, CURLOPT_READFUNCTION, readBody);
    set(9, CURLOPT_READDATA, &x);
    set(10, CURLOPT_USE_SSL, tls == Tls::Optional ? long(CURLUSESSL_TRY) : long(CURLUSESSL_ALL));
    set(10, CURLOPT_SSL_VERIFYPEER, 1L);
    set(10, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a file the option is left unset and libcurl uses its default certificate store; peer
    // and host checks stay on either way.
    if (!caFile.isEmpty())
        set(10, CURLOPT_CAINFO, caFile.constData());
    set(10, CURLOPT_CONNECTTIMEOUT, long(kConnectTimeoutSeconds));
    set(10, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(kResponseTimeoutSeconds));
    set(10, CURLOPT_NOPROGRESS, 0L);
    set(10, CURLOPT_XFERINFOFUNCTION, onProgress);
    set(10, CURLOPT_XFERINFODATA, &x);
    set(10, CURLOPT_DEBUGFUNCTION, onDebug);
    set(10, CURLOPT_DEBUGDATA, &x);
    set(10, CURLOPT_VERBOSE, 1L);
    if (a.code == CURLE_OK) {
        // A failure before the first command goes out, such as an unresolved host, is thus
        // reported as step 9; onDebug raises the step from there.
        x.step = 9;
        a.code = curl_easy_perform(curl);
        a.step = x.step;
    }
    a.startTlsOffered = x.startTlsOffered;
    a.refusal = x.refusal;
    a.error = QString::fromUtf8(errorText).trimmed();
    // libcurl does not fill the error buffer for every failure, so the general text for the code
    // stands in.
    if (a.error.isEmpty() && a.code != CURLE_OK)
        a.error = QString::fromUtf8(curl_easy_strerror(a.code));
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return a;
}

}  // namespace

SmtpResult sendSmtp(const SmtpRequest& request, const SmtpProgress& progress,
                    const std::atomic<bool>& cancel) {
    initOnce();
    progress(0, request.message.size());
    // Port 465 takes precedence: there allowClearText has no effect, because the connection is
    // encrypted from the start.
    const Tls tls = request.port == kImplicitTlsPort ? Tls::Implicit
                    : request.allowClearText         ? Tls::Optional
                                                     : Tls::Required;
    // One connection only: a server that did not offer STARTTLS never gets
    // the mail in clear behind the user's back.
    const Attempt a = attempt(request, tls, progress, cancel);

    SmtpResult result;
    result.step = a.step;
    const int code = replyCode(a.refusal);
    // Success is tested before the cancel flag, so a mail the server has already accepted is
    // reported as sent even if the user cancelled at the last moment.
    if (a.code == CURLE_OK) {
        result.ok = true;
        progress(request.message.size(), request.message.size());
    } else if (a.code == CURLE_ABORTED_BY_CALLBACK || cancel.load()) {
        result.cancelled = true;
        result.description = QStringLiteral("Cancelled.");
    } else if (refusal(code)) {
        result.number = code;
        result.description = QStringLiteral("The mail server %1 refused the mail: %2")
                                 .arg(request.server, QString::fromUtf8(a.refusal));
    } else if (a.code == CURLE_USE_SSL_FAILED && !a.startTlsOffered) {
        result.number = 20000 + int(a.code);
        result.description = QStringLiteral(
                                 "The mail server %1 does not offer an encrypted connection "
                                 "(STARTTLS), so the mail was not sent. Sending without encryption "
                                 "must be allowed in the mail settings.")
                                 .arg(request.server);
    } else {
        // A failed certificate check, for example, is curl code 60 and gives 20060, while a
        // refused connection gives 20001.
        result.number = transportFailure(a.code) ? kSendFailure : 20000 + int(a.code);
        result.description = a.error;
    }
    return result;
}

MailSender::MailSender(QObject* parent) : QObject(parent) {
    // Lets finished() carry its result through queued connections.
    qRegisterMetaType<SmtpResult>();
}

// The worker uses members of this object, so it must have ended before they are destroyed. No
// finished() is emitted here.
MailSender::~MailSender() {
    cancel_ = true;
    if (worker_.joinable())
        worker_.join();
}

bool MailSender::start(const SmtpRequest& request) {
    // The thread stays joinable until deliver() joins it, so a new exchange is refused even when
    // the old one has ended but its result is still to be delivered.
    if (worker_.joinable())
        return false;
    cancel_ = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        result_.reset();
    }
    // The thread captures its own number, and a copy of the request. If run 1 is cancelled and run
    // 2 started before the posted call of run 1 arrives, the numbers differ and that call does
    // nothing; otherwise it would block the owner's thread until run 2 ended.
    const int run = ++run_;
    worker_ = std::thread([this, request, run] {
        const SmtpProgress report = [this](qint64 done, qint64 total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
        };
        SmtpResult r = sendSmtp(request, report, cancel_);
        {
            // Stored before the call is posted, so deliver() finds the result once it has joined
            // the thread.
            std::lock_guard<std::mutex> lock(mutex_);
            result_ = r;
        }
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                // A later exchange is not this one's to wait for.
                if (run == run_)
                    deliver();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void MailSender::cancelAndWait() {
    if (!worker_.joinable())
        return;
    cancel_ = true;
    // Joins and emits right here; the call the worker posted later finds nothing to join. Progress
    // reports still queued may arrive after finished().
    deliver();
}

void MailSender::deliver() {
    if (!worker_.joinable())
        return;  // already delivered
    // Joining first makes busy() false by the time finished() is emitted, so a slot may start the
    // next exchange at once.
    worker_.join();
    std::optional<SmtpResult> r;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taking the result out under the lock and emitting after its release matters: a slot that
        // calls start() locks the same mutex, which would deadlock if it were still held.
        r.swap(result_);
    }
    if (r)
        emit finished(*r);
}

}  // namespace hv::mail
