#include "LocalTimeZone.h"

#include <QByteArray>
#include <cstdlib>
#include <ctime>

namespace hv {

void keepLocalTimeZone() {
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    // The same zone, named so that it is read once (Qt knows this form too).
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}

}  // namespace hv
