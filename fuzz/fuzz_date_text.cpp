// Date and time texts typed into the call screens and read back from files.
#include "FuzzText.h"
#include "calls/DateText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzzText(data, size);
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    if (const auto parsed = hv::parseDateTime(text, locale)) {
        // Whatever parses formats again and parses to the same value.
        const QDateTime value = parsed->value();
        const QString shown = hv::generalDateTime(value, locale);
        const auto again = hv::parseDateTime(shown, locale);
        if (value.isValid() && (!again || again->value() != value))
            __builtin_trap();
    }
    for (auto format :
         {hv::DateFormat::Date, hv::DateFormat::DotDate, hv::DateFormat::LongDate,
          hv::DateFormat::Time, hv::DateFormat::AutoTime, hv::DateFormat::DotDateTime})
        hv::reformatOrKeep(text, format, locale);
    hv::dateValue(QVariant(text), locale);
    return 0;
}
