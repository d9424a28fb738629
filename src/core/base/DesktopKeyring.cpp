/*
 * Keeps secrets in the desktop's keyring through libsecret's blocking calls. An entry is
 * identified by its folder and item, sent as UTF-8 attributes under one shared schema, so a lookup
 * or removal finds what was stored under the same pair. GLib errors are freed here and reach the
 * caller as false or as no value.
 */
#include "Keyring.h"

// GLib's headers use Qt's "signals" keyword as a name.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace hv {

namespace {

// The attribute names must match those passed in the calls below, and the null name ends the list.
// The object is static because its address is handed out.
const SecretSchema* schema() {
    static const SecretSchema s = {"org.helvara.Secret",
                                   SECRET_SCHEMA_NONE,
                                   {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"item", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

class DesktopKeyring : public Keyring {
public:
    bool available() override {
        // Without a session bus there is nothing to ask (and nothing to
        // start on a server).
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            return false;
        GError* error = nullptr;
        SecretService* service =
            secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        if (error)
            g_error_free(error);
        if (!service)
            return false;
        g_object_unref(service);
        return true;
    }

    std::optional<QString> find(const QString& folder, const QString& item) override {
        // Named variables keep the bytes alive for the pointers passed below.
        const QByteArray f = folder.toUtf8(), i = item.toUtf8();
        GError* error = nullptr;
        gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "folder",
                                                    f.constData(), "item", i.constData(), nullptr);
        if (error)
            g_error_free(error);
        // Null stands both for no such entry and for a failed lookup; callers cannot tell the two
        // apart.
        if (!secret)
            return std::nullopt;
        // The text is copied before libsecret's own buffer is released.
        const QString text = QString::fromUtf8(secret);
        secret_password_free(secret);
        return text;
    }

    bool store(const QString& folder, const QString& item, const QString& label,
               const QString& secret) override {
        const QByteArray f = folder.toUtf8(), i = item.toUtf8(), l = label.toUtf8(),
                         s = secret.toUtf8();
        GError* error = nullptr;
        // Storing under a pair that already exists replaces its secret. The null at the end closes
        // the variable list of attributes.
        const gboolean ok = secret_password_store_sync(
            schema(), SECRET_COLLECTION_DEFAULT, l.constData(), s.constData(), nullptr, &error,
            "folder", f.constData(), "item", i.constData(), nullptr);
        if (error)
            g_error_free(error);
        return ok && !error;
    }

    bool remove(const QString& folder, const QString& item) override {
        const QByteArray f = folder.toUtf8(), i = item.toUtf8();
        GError* error = nullptr;
        secret_password_clear_sync(schema(), nullptr, &error, "folder", f.constData(), "item",
                                   i.constData(), nullptr);
        // The call's own result is false when nothing matched, so success is judged by the error
        // alone: removing an entry that does not exist counts as done.
        const bool ok = !error;
        if (error)
            g_error_free(error);
        return ok;
    }
};

}  // namespace

std::unique_ptr<Keyring> desktopKeyring() {
    return std::make_unique<DesktopKeyring>();
}

}  // namespace hv
