#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Every target (one source each, so one definition): local time stays the machine's zone, but named
// in TZ. With TZ unset the C library looks at /etc/localtime again for every conversion, and each
// local date value is one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::getenv("TZ"))
        setenv("TZ", ":/etc/localtime", 1);
    return 0;
}

// The fuzzer's bytes as the text a user or a file would hand the parser.
inline QString fuzzText(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}
