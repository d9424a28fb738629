/*
 * Builds the folders and settings store first, because the context is constructed from them.
 */
#include "TestEnv.h"

#include <QDir>

namespace hv::test {

TestEnv::TestEnv() {
    QDir(dir.path()).mkpath(QStringLiteral("program"));
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    store = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("config")));
    AppInfo info;
    info.programFolder = dir.filePath(QStringLiteral("program"));
    Clock clock;
    // Reads the member on each call, so changing now moves the context's clock.
    clock.now = [this] { return now; };
    ctx = std::make_unique<AppContext>(ws, *store, info, clock);
}

}  // namespace hv::test
