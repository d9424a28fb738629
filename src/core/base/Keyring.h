#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace hv {

// Where secrets are kept when the desktop keeps them: the desktop keyring
// (a Secret Service on the session bus). A secret is found by two names: the
// settings folder it belongs to and the item within it.
class Keyring {
public:
    virtual ~Keyring() = default;
    // Whether a keyring answers now (none without a session bus).
    virtual bool available() = 0;
    // nullopt when none is kept (or the keyring does not answer).
    virtual std::optional<QString> find(const QString& folder, const QString& item) = 0;
    // False when the keyring refused or did not answer.
    virtual bool store(const QString& folder, const QString& item, const QString& label,
                       const QString& secret) = 0;
    virtual bool remove(const QString& folder, const QString& item) = 0;
};

// The desktop's keyring through libsecret.
std::unique_ptr<Keyring> desktopKeyring();

}  // namespace hv
