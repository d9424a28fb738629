// The global profile (".hvp") copied from another workstation.
#include <QFile>
#include <QTemporaryDir>

#include "FuzzText.h"
#include "app/Error.h"
#include "app/ProgramSettings.h"
#include "setup/GlobalProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("profile.hvp"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qsizetype(size));
    file.close();
    hv::ProgramSettings settings;
    try {
        hv::readProfile(path, settings);
        // What was read writes back and reads the same.
        hv::ProgramSettings again;
        hv::writeProfile(path, settings);
        hv::readProfile(path, again);
        for (int c : {2, 3, 4, 7, 8, 13})
            if (again[c] != settings[c])
                __builtin_trap();
    } catch (const hv::Error&) {
    }
    hv::profileField(fuzzText(data, size));
    return 0;
}
