/*
 * Turns typed passwords into salted hash text and checks typed passwords against stored text, with
 * OpenSSL doing the random, derivation and comparison work. HashPassword joins marker, new salt
 * and derived bytes; CheckPassword cuts the text at the same places, derives again with the stored
 * salt and compares. Text of any other shape is compared as clear text and flagged as such.
 */
#include "PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>

#include "base/Error.h"

namespace hv {

namespace {

constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
// Base64 makes 4 characters of 3 bytes, so 6 bytes give 8 and 12 give 16. With the marker that is
// 1 + 8 + 16 = 25, the kStoredLength that isPasswordHash demands.
constexpr int kSaltChars = 8;   // 6 bytes
constexpr int kHashChars = 16;  // 12 bytes

bool isBase64UrlChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
           u == '_';
}

QByteArray derive(const QString& typed, const QByteArray& salt) {
    const QByteArray secret = typed.toUpper().toUtf8();
    QByteArray out(password::kHashBytesV1, '\0');
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), password::kIterationsV1, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw Error(err::Unexpected, QStringLiteral("The password could not be hashed."));
    return out;
}

}  // namespace

bool isPasswordHash(const QString& stored) {
    // The length is tested first, so an empty text never reaches stored[0].
    if (stored.size() != password::kStoredLength || stored[0] != password::kMarkerV1)
        return false;
    for (int i = 1; i < stored.size(); ++i)
        if (!isBase64UrlChar(stored[i]))
            return false;
    return true;
}

QString HashPassword(const QString& typed) {
    QByteArray salt(password::kSaltBytesV1, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size())) != 1)
        throw Error(err::Unexpected, QStringLiteral("No random salt could be made."));
    return QString(password::kMarkerV1) + QString::fromLatin1(salt.toBase64(kEncoding)) +
           QString::fromLatin1(derive(typed, salt).toBase64(kEncoding));
}

PasswordCheck CheckPassword(const std::optional<QString>& stored, const QString& typed) {
    if (!stored)
        return {};
    if (!isPasswordHash(*stored)) {
        const bool same = stored->toUpper() == typed.toUpper();
        // The flag is set even when the password is wrong, so callers must look at passed before
        // they replace anything.
        return {same, true};
    }
    const QByteArray salt =
        QByteArray::fromBase64(stored->mid(1, kSaltChars).toLatin1(), kEncoding);
    const QByteArray expected =
        QByteArray::fromBase64(stored->mid(1 + kSaltChars, kHashChars).toLatin1(), kEncoding);
    const QByteArray actual = derive(typed, salt);
    const bool same =
        expected.size() == actual.size() &&
        CRYPTO_memcmp(expected.constData(), actual.constData(), size_t(actual.size())) == 0;
    return {same, false};
}

PasswordCheck CheckPassword(const QVariant& stored, const QString& typed) {
    // Must come before toString(), which turns a null into an empty text, and an empty typed
    // password would match that.
    if (stored.isNull())
        return CheckPassword(std::optional<QString>(), typed);
    return CheckPassword(std::optional<QString>(stored.toString()), typed);
}

}  // namespace hv
