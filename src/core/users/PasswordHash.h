#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace hv {

// Stored form of a password (Users.Password, "Admin Password", reset password):
// a marker character naming the parameter version, then the salt and the hash
// in base64url, 25 characters in all so it fits the old 25-character column.
//   version 1, marker '$': PBKDF2-HMAC-SHA256, 600,000 iterations, 6-byte
//   salt, first 12 bytes of the derived key.
// Passwords are compared without regard to letter case, so the upper-cased
// text is hashed.
namespace password {
constexpr int kStoredLength = 25;
constexpr QChar kMarkerV1 = u'$';
constexpr int kIterationsV1 = 600000;
constexpr int kSaltBytesV1 = 6;
constexpr int kHashBytesV1 = 12;
}  // namespace password

// A fresh salt for every call, so two stores of one password differ.
QString HashPassword(const QString& typed);

struct PasswordCheck {
    bool passed = false;
    bool wasClearText = false;  // the caller replaces a passing clear value at once
};

// Null (nullopt) never passes; an empty text is a valid clear password.
PasswordCheck CheckPassword(const std::optional<QString>& stored, const QString& typed);
// A column value: a null QVariant is Null.
PasswordCheck CheckPassword(const QVariant& stored, const QString& typed);

// True when the text has the shape of a stored hash of a known version.
bool isPasswordHash(const QString& stored);

}  // namespace hv
