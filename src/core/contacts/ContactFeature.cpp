#include "ContactFeature.h"

#include "base/ProgramSettings.h"

namespace hv {

bool contactFeatureOn(const ProgramSettings& settings) {
    // Only the exact text "1" counts as on; an empty value, "0" or "true" leaves the feature off.
    return settings[cell::Cereal] == QLatin1String("1");
}

QString rolvexNoticeTitle() {
    return QStringLiteral("Rolvex");
}

QString rolvexNoticeText() {
    return QStringLiteral(
               "To access this feature you must install Rolvex, by Quillfern.  Rolvex is an "
               "inexpensive, easy to use, contact management application that stores contact "
               "information, provides contact-based reports, and produces mailing labels.  To get "
               "a trial version, or purchase your copy of Rolvex, please visit Quillfern' web site "
               "at ") +
           QStringLiteral("http://www.quillfern.com");
}

}  // namespace hv
