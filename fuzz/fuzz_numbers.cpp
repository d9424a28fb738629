// Number and time-spent texts (days, hours, minutes; the mail time, credit limits).
#include <cmath>

#include "FuzzText.h"
#include "calls/TimeSpent.h"
#include "users/NumberText.h"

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
    hv::storedTimeValue(text, locale);
    return 0;
}
