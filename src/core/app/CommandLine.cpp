#include "CommandLine.h"

#include "AppContext.h"
#include "SettingsProcedures.h"

namespace hv {

namespace {

constexpr MaintenanceSwitch kSwitches[] = {
    {"/REPAIR-HV9", "Repair HV9 Database", "Proc.RepairHV9Db", false, MaintenanceTarget::Calls,
     "HV Repair"},
    {"/REPAIR-KB9", "Repair KB9 Database", "Proc.RepairKB9Db", false,
     MaintenanceTarget::KnowledgeBase, "KB Repair"},
    {"/COMPACT-HV9", "Compact HV9 Database", "Proc.CompactHV9Db", true, MaintenanceTarget::Calls,
     "HV Compact"},
    {"/COMPACT-KB9", "Compact KB9 Database", "Proc.CompactKB9Db", true,
     MaintenanceTarget::KnowledgeBase, "KB Compact"},
};

}  // namespace

QString commandLineOf(const QStringList& arguments) {
    return arguments.join(QLatin1Char(' '));
}

const MaintenanceSwitch* findSwitch(const QString& commandLine) {
    const QString upper = commandLine.toUpper();
    for (const auto& s : kSwitches)
        if (upper == QLatin1String(s.text))
            return &s;
    return nullptr;
}

int runCommandLine(AppContext& ctx, const QString& commandLine, const MaintenanceJobs& jobs) {
    const MaintenanceSwitch* sw = findSwitch(commandLine);
    if (!sw) {
        ctx.ws.messageBox(QStringLiteral("Invalid Command Line."), BoxKind::QuestionIcon,
                          QStringLiteral("Command Line Error"));
        return exitcode::InvalidCommandLine;
    }
    ctx.ws.messageBox(QString::fromLatin1(sw->notice), BoxKind::Plain);
    LoadProgramSettings(ctx);
    ctx.ws.setBusy(true);
    bool done = false;
    // The jobs report their own failures; this only catches what escapes them.
    guarded(ctx.errors, sw->procedure, [&] {
        const auto& job = sw->compact ? jobs.compact : jobs.repair;
        done = job(ctx, sw->target);
    });
    ctx.ws.setBusy(false);
    ctx.ws.messageBox(QStringLiteral("Complete."), BoxKind::Information,
                      QString::fromLatin1(sw->completionTitle));
    return done ? exitcode::Done : exitcode::JobFailed;
}

}  // namespace hv
