// Number and time-spent texts (days, hours, minutes; the mail time, credit limits).
#include <cmath>

#include "FuzzText.h"
#include "base/Error.h"
#include "base/NumberText.h"
#include "calls/CallForm.h"
#include "calls/TimeSpent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzzText(data, size);
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    if (const auto n = hv::parseTimeNumber(text, locale)) {
        hv::formatTimeNumber(*n, locale);
        hv::roundHalfEven(*n);
    }
    hv::readNumber(text);
    const double lead = hv::leadingNumber(text);
    if (std::isnan(lead))
        __builtin_trap();
    try {
        hv::storedTimeValue(text, locale);
    } catch (const hv::Error&) {
        // 3421 or 3349: the column's own refusal.
    }
    // The check and carry of the call screens over the same text in each field.
    hv::CallForm form;
    form.days = form.hours = form.minutes = text;
    if (!hv::prepareTimeSpent(form, locale))
        hv::carryTimeSpent(form, QStringLiteral("1"), locale);
    return 0;
}
