/*
 * Reads decimal numbers from text with one shared pattern, tied to both ends for readNumber() and
 * only to the start for leadingNumber().
 */
#include "NumberText.h"

#include <QRegularExpression>

namespace hv {

namespace {
// The point needs a digit on at least one side: "5." and ".5" match, "." does not. An exponent
// counts only with digits, so leadingNumber("3e") gives 3.
const QString kNumber = QStringLiteral(R"([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)");
}  // namespace

std::optional<double> readNumber(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^\\s*(") + kNumber +
                                          QStringLiteral(")\\s*$"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

double leadingNumber(const QString& text) {
    static const QRegularExpression leading(QStringLiteral("^\\s*(") + kNumber +
                                            QStringLiteral(")"));
    const QRegularExpressionMatch m = leading.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

}  // namespace hv
