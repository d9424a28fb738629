#include "SqliteExtensions.h"

#include <sqlite3.h>
#include <QString>

#include "StoredValues.h"
#include "base/DateText.h"

namespace hv::detail {

namespace {

// textdate(x): a date written as text (the escalation columns) in the stored
// date form, so that it compares as a date; Null when it reads as no date.
void textDateFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!text)
        return;
    const auto parsed = parseDateTime(QString::fromUtf8(text));
    if (!parsed || !parsed->date) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray out = dateText(parsed->value()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

}  // namespace

bool registerExtensions(sqlite3* handle) {
    return registerNoCase(handle) &&
           // Not deterministic: it reads the locale's month names.
           sqlite3_create_function_v2(handle, "textdate", 1, SQLITE_UTF8, nullptr, textDateFunction,
                                      nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace hv::detail
