#include "ImapMailbox.h"

#include <curl/curl.h>

#include <QUrl>
#include <mutex>

#include "base/Error.h"

namespace hv::mail {

namespace {

void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    QByteArray bytes;
    qint64 limit = 0;
    bool overflow = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    if (sink->bytes.size() + qint64(size * count) > sink->limit) {
        sink->overflow = true;
        return 0;  // ends the transfer
    }
    sink->bytes.append(data, qsizetype(size * count));
    return size * count;
}

// libcurl calls this about once a second also while the server is silent.
int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* flag = static_cast<const std::atomic<bool>*>(user);
    return flag && flag->load() ? 1 : 0;
}

bool unreachable(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY:
            return true;
        default:
            return false;
    }
}

bool notSecure(CURLcode code) {
    switch (code) {
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return true;
        default:
            return false;
    }
}

}  // namespace

ImapMailbox::ImapMailbox(ImapAccount account) : account_(std::move(account)) {
    initOnce();
    curl_ = curl_easy_init();
}

ImapMailbox::~ImapMailbox() {
    if (curl_)
        curl_easy_cleanup(static_cast<CURL*>(curl_));
}

QByteArray ImapMailbox::quotedFolder(const QString& folder) {
    if (folder.isEmpty())
        throw Error(kMailboxRefused, QStringLiteral("No mail folder is named."));
    QByteArray out = "\"";
    for (const QChar c : folder) {
        if (c.unicode() < 0x20 || c.unicode() >= 0x7f)
            throw Error(kMailboxRefused,
                        QStringLiteral("The mail folder name \"%1\" cannot be used: only plain "
                                       "letters, digits and signs are allowed.")
                            .arg(folder));
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += '\\';
        out += char(c.unicode());
    }
    return out + '"';
}

QByteArray ImapMailbox::folderUrl() const {
    quotedFolder(account_.folder);  // refuses a name no command could carry
    QUrl url;
    url.setScheme(account_.port == kImapsPort ? QStringLiteral("imaps") : QStringLiteral("imap"));
    url.setHost(account_.server.trimmed());
    url.setPort(account_.port);
    if (!url.isValid() || url.host().isEmpty())
        throw Error(
            kMailboxUnreachable,
            QStringLiteral("The mail server name \"%1\" is not valid.").arg(account_.server));
    return url.toEncoded() + '/' + QUrl::toPercentEncoding(account_.folder);
}

QByteArray ImapMailbox::run(const QByteArray& url, const QByteArray& command) {
    auto* curl = static_cast<CURL*>(curl_);
    if (!curl)
        throw Error(kMailboxUnreachable, QStringLiteral("The mail transfer could not start."));
    const auto cancelled = [] {
        return Error(kMailboxCancelled, QStringLiteral("The mail intake was stopped."));
    };
    if (cancel_ && cancel_->load())
        throw cancelled();
    Sink body;
    body.limit = account_.maxMessageBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray user = account_.user.toUtf8();
    const QByteArray password = account_.password.toUtf8();
    const QByteArray caFile = account_.caFile.toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST,
                     command.isEmpty() ? nullptr : command.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     account_.tlsRequired ? long(CURLUSESSL_ALL) : long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The system's store unless the account names a file (libcurl keeps a copy).
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(account_.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(account_.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, cancel_ ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel_);
    const CURLcode code = curl_easy_perform(curl);
    // The handle keeps the connection, never these buffers.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, nullptr);
    if (code == CURLE_OK)
        return body.bytes;
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw cancelled();
    if (body.overflow)
        throw Error(
            kMessageTooLarge,
            QStringLiteral("A message in the mailbox is larger than %1 MB and was left there.")
                .arg(account_.maxMessageBytes / (1024 * 1024)));

    QString why = QString::fromUtf8(errorText).trimmed();
    if (why.isEmpty())
        why = QString::fromUtf8(curl_easy_strerror(code));
    const QString server = account_.server;
    if (code == CURLE_LOGIN_DENIED)
        throw Error(
            kMailboxLoginRefused,
            QStringLiteral("The mail server %1 refused the user name or password.").arg(server));
    if (notSecure(code))
        throw Error(
            kMailboxNotSecure,
            QStringLiteral("No secure connection to the mail server %1: %2").arg(server, why));
    if (unreachable(code))
        throw Error(kMailboxUnreachable,
                    QStringLiteral("The mail server %1 cannot be reached: %2").arg(server, why));
    throw Error(kMailboxRefused, QStringLiteral("The mail server %1: %2").arg(server, why));
}

QList<qint64> ImapMailbox::waiting() {
    const QByteArray answer =
        run(folderUrl(), QByteArray("UID SEARCH OR UNSEEN KEYWORD ") + kPendingKeyword);
    QList<qint64> uids;
    for (const QByteArray& line : answer.split('\n')) {
        const QByteArray l = line.trimmed();
        if (!l.startsWith("* SEARCH"))
            continue;
        for (const QByteArray& word : l.mid(8).simplified().split(' ')) {
            bool ok = false;
            const qint64 uid = word.toLongLong(&ok);
            if (ok && uid > 0)
                uids << uid;
        }
    }
    return uids;
}

QByteArray ImapMailbox::fetch(qint64 uid) {
    const QByteArray id = QByteArray::number(uid);
    run(folderUrl(), "UID STORE " + id + " +FLAGS.SILENT (" + kPendingKeyword + ')');
    // libcurl's own fetch reads the message's literal by its length.
    return run(folderUrl() + "/;UID=" + id, {});
}

void ImapMailbox::markTaken(qint64 uid) {
    const QByteArray id = QByteArray::number(uid);
    run(folderUrl(), "UID STORE " + id + " +FLAGS.SILENT (\\Seen)");
    run(folderUrl(), "UID STORE " + id + " -FLAGS.SILENT (" + kPendingKeyword + ')');
    if (!account_.moveTo.isEmpty())
        run(folderUrl(), "UID MOVE " + id + ' ' + quotedFolder(account_.moveTo));
}

void ImapMailbox::leave(qint64 uid) {
    run(folderUrl(),
        "UID STORE " + QByteArray::number(uid) + " -FLAGS.SILENT (\\Seen " + kPendingKeyword + ')');
}

}  // namespace hv::mail
