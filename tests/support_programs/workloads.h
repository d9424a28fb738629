#pragma once

#include <QStringList>

namespace hv::peer {

// "work" and "soak": the crash and soak tests' writers (workloads.cpp).
int runWorkload(const QStringList& args);

}  // namespace hv::peer
