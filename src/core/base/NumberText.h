#pragma once

#include <QString>
#include <optional>

namespace hv {

// A whole text that reads as a decimal number: blanks around it, a sign, a
// decimal point and an exponent allowed ("0025", " -1.5e2 "). Nothing otherwise.
std::optional<double> readNumber(const QString& text);

// The number at the start of a text, the old leading-number way: leading
// blanks skipped, reading stops at the first character that cannot continue
// the number, no number at all reads as 0 ("3abc" -> 3, "abc" -> 0).
double leadingNumber(const QString& text);

}  // namespace hv
