#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "base/LocalTimeZone.h"

// Every target (one source each, so one definition) reads the time zone once,
// as the program does.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    hv::keepLocalTimeZone();
    return 0;
}

// The fuzzer's bytes as the text a user or a file would hand the parser.
inline QString fuzzText(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}
