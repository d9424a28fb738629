// The start procedure: a maintenance switch runs its job and ends; an empty
// command line shows the splash window, whose start-up step leads to the setup
// wizard or the login.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

#include "app/AppContext.h"
#include "app/CommandLine.h"
#include "app/Program.h"
#include "base/ConsoleWindowSystem.h"
#include "base/Keyring.h"
#include "base/LocalTimeZone.h"
#include "widgets/QtWindowSystem.h"

namespace {

bool hasDisplay() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

hv::AppInfo appInfo() {
    hv::AppInfo info;
    info.programFolder = QCoreApplication::applicationDirPath();
    return info;
}

// A scheduled job on a server: no window system is started at all.
int runHeadless(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Helvara"));
    hv::ConsoleWindowSystem ws;
    hv::SettingsStore store;
    hv::AppContext ctx(ws, store, appInfo());
    return hv::runCommandLine(ctx, hv::commandLineOf(app.arguments().mid(1)),
                              hv::MaintenanceJobs::standard());
}

}  // namespace

int main(int argc, char** argv) {
    hv::keepLocalTimeZone();
    // --help and --version answer before any window system or setting is touched.
    if (argc == 2) {
        const QString text = hv::informationText(QString::fromLocal8Bit(argv[1]), hv::AppInfo{});
        if (!text.isEmpty()) {
            std::fputs(text.toLocal8Bit().constData(), stdout);
            return 0;
        }
    }
    if (!hasDisplay()) {
        if (argc > 1)
            return runHeadless(argc, argv);
        // An interactive start needs a screen, real or one named by Qt's platform option.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            std::fputs(
                "Helvara needs a display. Without one only the maintenance switches "
                "run: /REPAIR-HV9, /REPAIR-KB9, /COMPACT-HV9, /COMPACT-KB9 "
                "(see helvara9 --help).\n",
                stderr);
            return 1;
        }
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Helvara"));
    hv::SettingsStore store;
    const hv::AppInfo info = appInfo();
    hv::QtWindowSystem ws(info.title());
    hv::AppContext ctx(ws, store, info);
    const std::unique_ptr<hv::Keyring> keyring = hv::desktopKeyring();
    ctx.keyring = keyring.get();

    // The command line as Qt leaves it once it has taken its own options.
    const QString commandLine = hv::commandLineOf(app.arguments().mid(1));
    if (!commandLine.isEmpty())
        return hv::runCommandLine(ctx, commandLine, hv::MaintenanceJobs::standard());

    return hv::runInteractive(ctx);
}
