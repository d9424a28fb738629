/*
 * Handles a start with arguments, which are first joined into one text. That text is compared as a
 * whole, either with the two information options or with a table of maintenance switches. A
 * matching switch supplies the notice, the job, the target and the closing title, so the run
 * itself has no code per switch. The same table fills the help text, so a new row shows up there
 * too.
 */
#include "CommandLine.h"

#include "AppContext.h"
#include "SettingsProcedures.h"

namespace hv {

namespace {

// The switch texts must stay in capitals, because findSwitch compares them with the command line
// turned to upper case.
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

// Two arguments become one text with a space between them, so a switch followed by anything else
// equals no table entry and is refused.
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

QString informationText(const QString& commandLine, const AppInfo& info) {
    if (commandLine == QLatin1String("--version"))
        return QStringLiteral("helvara9 (%1) %2.%3.%4\n")
            .arg(info.title())
            .arg(info.major)
            .arg(info.minor)
            .arg(info.revision);
    if (commandLine != QLatin1String("--help"))
        return {};
    QString text = QStringLiteral(
        "Usage: helvara9 [SWITCH]\n"
        "Help-desk call tracking. Without a switch the program opens its window:\n"
        "the setup wizard on the first start, then the login.\n"
        "\n"
        "Maintenance switches (letter case ignored, nothing after them):\n");
    // The width of -13 pads on the right, so the notices line up: "/REPAIR-HV9" has 11 characters
    // and gets two spaces more.
    for (const auto& s : kSwitches)
        text += QStringLiteral("  %1  %2\n")
                    .arg(QLatin1String(s.text), -13)
                    .arg(QLatin1String(s.notice));
    text += QStringLiteral(
        "Each copies the database named in the settings to HV9BACKUP.MDB or\n"
        "KB9BACKUP.MDB first. Without a display the messages go to standard output\n"
        "and standard error.\n"
        "\n"
        "  --help         show this text and exit\n"
        "  --version      show the version and exit\n"
        "\n"
        "Exit status: 0 done, 1 the job failed, 2 invalid command line.\n"
        "Settings: ~/.config/Helvara.ini. Manual: man helvara9\n");
    return text;
}

int runCommandLine(AppContext& ctx, const QString& commandLine, const MaintenanceJobs& jobs) {
    const MaintenanceSwitch* sw = findSwitch(commandLine);
    if (!sw) {
        // The question icon also decides the stream on a console: ConsoleWindowSystem sends this
        // box to standard error.
        ctx.ws.messageBox(QStringLiteral("Invalid Command Line."), BoxKind::QuestionIcon,
                          QStringLiteral("Command Line Error"));
        return exitcode::InvalidCommandLine;
    }
    ctx.ws.messageBox(QString::fromLatin1(sw->notice), BoxKind::Plain);
    // The settings must be loaded before the job, which receives them through ctx.
    LoadProgramSettings(ctx);
    ctx.ws.setBusy(true);
    // Stays false when the job throws, since the assignment below is then not reached, and the run
    // ends with JobFailed. The exit status, not the closing box, carries the outcome.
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
