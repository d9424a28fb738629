// The settings file as another program or a damaged disk may leave it: the
// load reads every cell and the options dialog's rules take the values.
#include <QFile>
#include <QTemporaryDir>

#include "FuzzText.h"
#include "app/Error.h"
#include "app/ProgramSettings.h"
#include "app/ScriptedWindowSystem.h"
#include "app/SettingsStore.h"
#include "options/OptionsForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Helvara.ini")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qsizetype(size));
    file.close();
    hv::SettingsStore store(dir.path());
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
