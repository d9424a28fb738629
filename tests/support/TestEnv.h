#pragma once

#include <QTemporaryDir>
#include <memory>

#include "app/AppContext.h"
#include "base/ScriptedWindowSystem.h"
#include "base/SettingsStore.h"

namespace hv::test {

// One test's world: a temporary folder holding the program folder, the
// settings store and any database files, a scripted window system and a fresh
// program context with a fixed clock.
struct TestEnv {
    TestEnv();

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    ScriptedWindowSystem ws;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<AppContext> ctx;
    QDateTime now{QDate(2026, 12, 16), QTime(14, 30, 0)};
};

}  // namespace hv::test
