/*
 * Takes the program from the splash window to its next screen. The settings are loaded first
 * because every later step reads them; a first start then leaves for the wizard before any
 * database is touched. Otherwise the contact manager is checked and the databases are opened ahead
 * of the login. A cancelled dialog, an opening job that ended the program and a caught exception
 * all come out as NextScreen::None.
 */
#include "Startup.h"

#include <QFileInfo>

#include "AppContext.h"

namespace hv {

namespace {

const QString kEmptyCell = QStringLiteral("<empty>");
const QString kExiting = QStringLiteral("Exiting Helvara");

// Asks for one database file; false (after the message) when nothing was chosen.
bool locate(AppContext& ctx, int settingCell, const QString& title, const QString& filter,
            const QString& refusal) {
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.flags = kFileMustExist;
    const auto chosen = ctx.ws.fileDialog(request);
    // A cancel and an empty path are treated alike: there is no second try, and the setting keeps
    // its old value.
    if (!chosen || chosen->isEmpty()) {
        ctx.ws.messageBox(refusal, BoxKind::QuestionIcon, kExiting);
        ctx.endProgram();
        return false;
    }
    ctx.settings[settingCell] = *chosen;
    return true;
}

// The contact integration stays off for this run when Rolvex is not installed.
void checkContactManager(ProgramSettings& settings) {
    if (settings[cell::Cereal] != QLatin1String("1"))
        return;
    const QString exe = settings[cell::RolvexExePath];
    // Only the cell in memory changes. ProgramSettings::save does not write this cell, so a stored
    // "1" survives and applies again at a later start that finds the program.
    if (exe.isEmpty() || !QFileInfo(exe).isFile())
        settings[cell::Cereal] = QStringLiteral("0");
}

// Returns false when the program ended.
bool openDatabases(AppContext& ctx, const StartupJobs& jobs) {
    // Without Autoload the user picks both files at each start, and refusing the first skips the
    // second dialog. With it, the stored paths are used unasked.
    if (!ctx.settings.flag(cell::Autoload)) {
        if (!locate(ctx, cell::HelvaraDatabase, QStringLiteral("Locate your Helvara Database"),
                    QStringLiteral("Helvara Database (*.mdb)|*.mdb"),
                    QStringLiteral("Helvara will not load without the Helvara Database.")))
            return false;
        if (!locate(ctx, cell::KnowledgeBaseDatabase,
                    QStringLiteral("Locate your Knowledge Base Database"),
                    QStringLiteral("Knowledge Base Database (*.mdb)|*.mdb"),
                    QStringLiteral("Helvara will not load without the Knowledge Base Database.")))
            return false;
    }
    jobs.loadDatabase(ctx);
    // The job can end the program without throwing, so its return alone does not mean success.
    return !ctx.ended;
}

void stop(AppContext& ctx, const QString& prompt, const QString& title) {
    ctx.ws.messageBox(prompt, BoxKind::QuestionIcon, title);
    ctx.endProgram();
}

}  // namespace

bool isFirstStart(const QString& firstTime) {
    // An empty text is the default for a key that was never stored, so a new workstation counts as
    // a first start.
    return firstTime.isEmpty() || ProgramSettings::isTrue(firstTime);
}

NextScreen runStartupStep(AppContext& ctx, const StartupJobs& jobs) {
    ctx.errors.setLocator(QStringLiteral("Splash.SetInfo_Timer"));
    try {
        // Must come before the load, which leaves cells 0, 1 and 27 to 30 alone; these then hold
        // "<empty>", which flag() reads as false.
        ctx.settings.fill(kEmptyCell);
        ctx.settings.load(ctx.store);
        if (isFirstStart(ctx.settings[cell::FirstTime]))
            return NextScreen::Wizard;
        checkContactManager(ctx.settings);
        if (!openDatabases(ctx, jobs))
            return NextScreen::None;
        return NextScreen::Login;
    } catch (const Error& e) {
        // The number alone does not decide: a missing database whose message lacks NEWSETUP, in
        // any letter case, goes to the error reporter in the last branch.
        if (e.number() == err::FileNotFound &&
            e.message().contains(QLatin1String("NEWSETUP"), Qt::CaseInsensitive)) {
            stop(ctx,
                 QStringLiteral("You must run Rolvex first to setup the Rolvex databases before "
                                "you can run Helvara."),
                 QStringLiteral("Rolvex Setup"));
        } else if (e.number() == err::FileNotFoundOs) {
            stop(ctx, QStringLiteral("A Helvara supporting file can not be found."),
                 QStringLiteral("Exit Helvara"));
        } else {
            ctx.errors.report(e);
            ctx.endProgram();
        }
    } catch (const std::exception& e) {
        ctx.errors.report(err::Unexpected, QString::fromLocal8Bit(e.what()));
        ctx.endProgram();
    }
    return NextScreen::None;
}

}  // namespace hv
