// The global profile (".hvp") copied from another workstation.
#include "FuzzFiles.h"
#include "FuzzText.h"
#include "base/Error.h"
#include "base/ProgramSettings.h"
#include "setup/GlobalProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path = fuzzFolder().filePath(QStringLiteral("profile.hvp"));
    if (!writeFuzzFile(path, data, size))
        return 0;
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
