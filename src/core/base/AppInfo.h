#pragma once

#include <QString>

namespace hv {

struct AppInfo {
    QString programFolder;  // folder of the program file (errlog.log, reports, help)
    int major = HV_VERSION_MAJOR;
    int minor = HV_VERSION_MINOR;
    int revision = HV_VERSION_REVISION;
    QString title() const { return QStringLiteral("Helvara %1.%2").arg(major).arg(minor); }
    QString versionText() const { return QStringLiteral("Version %1.%2").arg(major).arg(minor); }
    // The user guide shown by the help command, shipped next to the program.
    QString helpFile() const { return programFolder + QStringLiteral("/helvara9-help.md"); }
    QString buildText() const {
        return QStringLiteral("Build %1").arg(revision, 4, 10, QLatin1Char('0'));
    }
};

}  // namespace hv
