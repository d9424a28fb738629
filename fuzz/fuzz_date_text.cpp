// Date and time texts typed into the call screens and read back from files.
#include "FuzzText.h"
#include "base/DateText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    static constexpr hv::DateFormat kFormats[] = {
        hv::DateFormat::Date, hv::DateFormat::DotDate,  hv::DateFormat::LongDate,
        hv::DateFormat::Time, hv::DateFormat::AutoTime, hv::DateFormat::DotDateTime};
    const QString text = fuzzText(data, size);
    const auto parsed = hv::parseDateTime(text, locale);
    if (parsed) {
        // Whatever parses formats again and parses to the same value.
        const QDateTime value = parsed->value();
        const QString shown = hv::generalDateTime(value, locale);
        const auto again = hv::parseDateTime(shown, locale);
        if (value.isValid() && (!again || again->value() != value))
            __builtin_trap();
        // Every display format of the one parse; reformatOrKeep parses again,
        // so it runs once, for a format the input picks.
        for (auto format : kFormats)
            hv::formatDateTime(value, format, locale);
    }
    const auto format = kFormats[size % std::size(kFormats)];
    const QString kept = hv::reformatOrKeep(text, format, locale);
    if (parsed ? kept != hv::formatDateTime(parsed->value(), format, locale) : kept != text)
        __builtin_trap();
    hv::dateValue(QVariant(text), locale);
    return 0;
}
