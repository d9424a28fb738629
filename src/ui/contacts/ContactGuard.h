#pragma once

#include <QString>
#include <exception>

#include "app/AppContext.h"
#include "contacts/ContactDatabase.h"

namespace hv {

// The contact screens' handlers: a failure stops the handler and shows the
// contact error box (number, separator, description, "form::procedure()"),
// never the error log, as the contact manager's own screens do.
template <class F>
bool contactGuarded(AppContext& ctx, const char* form, const char* procedure, F&& handler,
                    const QString& separator = QStringLiteral(":")) {
    ctx.errors.setLocator(QString::fromLatin1(form) + QLatin1Char('.') +
                          QString::fromLatin1(procedure));
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const Error& e) {
        showContactError(ctx.ws, e.number(), e.message(), QString::fromLatin1(form),
                         QString::fromLatin1(procedure), separator);
    } catch (const std::exception& e) {
        showContactError(ctx.ws, err::Unexpected, QString::fromLocal8Bit(e.what()),
                         QString::fromLatin1(form), QString::fromLatin1(procedure), separator);
    }
    return false;
}

}  // namespace hv
