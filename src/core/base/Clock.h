#pragma once

#include <QDateTime>
#include <functional>

namespace hv {

// The time source of the program; tests set a fixed time.
struct Clock {
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

}  // namespace hv
