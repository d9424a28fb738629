/*
 * Maps priority codes to names and back through one array indexed by code.
 */
#include "Priority.h"

namespace hv {

namespace {
const char* const kPriorityNames[] = {"High", "Medium", "Low"};
}

QString priorityName(int code) {
    return code >= 0 && code <= 2 ? QString::fromLatin1(kPriorityNames[code]) : QString();
}

int priorityCodeOfName(const QString& name) {
    for (int code = 0; code <= 2; ++code)
        if (name == QLatin1String(kPriorityNames[code]))
            return code;
    // Matching is case-sensitive, so "low" ends here as 0, High.
    return 0;
}

}  // namespace hv
