// The settings file as another program or a damaged disk may leave it: the
// load reads every cell and the options dialog's rules take the values.
#include "FuzzFiles.h"
#include "FuzzText.h"
#include "base/Error.h"
#include "base/ProgramSettings.h"
#include "base/ScriptedWindowSystem.h"
#include "base/SettingsStore.h"
#include "options/OptionsForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const hv::SettingsStore store(fuzzFolder().path());
    static const QString path = fuzzFolder().filePath(QStringLiteral("Helvara.ini"));
    if (!writeFuzzFile(path, data, size))
        return 0;
    hv::ProgramSettings settings;
    settings.load(store);
    hv::ScriptedWindowSystem ws;
    hv::options::OptionsForm form(ws);
    try {
        form.load(settings);
    } catch (const hv::Error&) {
        // 340: a stored choice that names no button, reported by the dialog.
    }
    hv::options::mailTimeSetting(settings[hv::cell::CheckMailTime]);
    return 0;
}
