// helvara9-sampledata: fills a call database and a knowledge base with sample
// calls from a fixed seed, for trying and measuring the program at size.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

#include "app/AppContext.h"
#include "app/DatabaseJobs.h"
#include "base/ConsoleWindowSystem.h"
#include "base/Error.h"
#include "base/LocalTimeZone.h"
#include "data/Database.h"
#include "sample/SampleData.h"

namespace {

// A server database is there when it opens; one that does not exist is
// 3024, as a missing file.
bool databaseExists(const QString& path) {
    // A file path is settled by looking at the disk; only a server location has to be opened to
    // find out.
    if (!hv::Database::isServerLocation(path))
        return QFileInfo::exists(path);
    try {
        // The opened database is a temporary that goes at the end of this statement, so the probe
        // leaves nothing open for the later calls to meet.
        hv::Database::open(path);
        return true;
    } catch (const hv::Error& e) {
        if (e.number() == hv::err::FileNotFound)
            return false;
        // Any other error does not say that the database is missing, so it goes on to the caller.
        // Returning false here would make ensureDatabase try to create one.
        throw;
    }
}

// A missing database is created empty with the program's layout; an
// existing one is filled as it is.
bool ensureDatabase(hv::AppContext& ctx, const QString& path, bool knowledgeBase) {
    if (databaseExists(path))
        return true;
    const auto made = knowledgeBase ? hv::createKnowledge9Table(ctx, path, {}, true)
                                    : hv::createHelvara9Table(ctx, path, {}, false);
    // Any result other than Created counts as failure, and main then ends with status 1 before
    // filling anything.
    return made == hv::CreationResult::Created;
}

}  // namespace

int main(int argc, char** argv) {
    hv::keepLocalTimeZone();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Fills CALLS.mdb and KB.mdb (created when missing) with sample calls; the same seed "
        "gives the same rows. Every sample user's password is \"SAMPLE\"."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("calls"), QStringLiteral("Number of calls (100000)."),
                      QStringLiteral("N"), QStringLiteral("100000")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the generator (1)."),
                      QStringLiteral("S"), QStringLiteral("1")});
    parser.addPositionalArgument(QStringLiteral("CALLS.mdb"), QStringLiteral("Call database."));
    parser.addPositionalArgument(QStringLiteral("KB.mdb"), QStringLiteral("Knowledge base."));
    // process() answers --help and reports unknown options itself, ending the program in both
    // cases, so the code below sees only options that parsed.
    parser.process(app);

    QTextStream err(stderr);
    bool callsOk = false, seedOk = false;
    hv::SampleOptions options;
    // The flag tells a real 0 from text that is no number: "0" gives 0 with callsOk true, "abc"
    // gives 0 with callsOk false. Zero calls are accepted, negative counts refused.
    options.calls = parser.value(QStringLiteral("calls")).toLongLong(&callsOk);
    // Parsed as unsigned, so "-1" or a value beyond 64 bits clears seedOk and leads to the usage
    // text.
    options.seed = parser.value(QStringLiteral("seed")).toULongLong(&seedOk);
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2 || !callsOk || options.calls < 0 || !seedOk) {
        err << "Usage: helvara9-sampledata [--calls N] [--seed S] CALLS.mdb KB.mdb\n";
        return 2;
    }

    hv::ConsoleWindowSystem ws;
    hv::SettingsStore store;
    hv::AppInfo info;
    info.programFolder = QCoreApplication::applicationDirPath();
    hv::AppContext ctx(ws, store, info);
    // The call database comes first; if it can't be had, the knowledge base is not touched.
    if (!ensureDatabase(ctx, files[0], false) || !ensureDatabase(ctx, files[1], true))
        return 1;

    // Started once both databases exist, so the times shown cover opening, indexing and filling
    // but not the creation of missing databases.
    QElapsedTimer clock;
    clock.start();
    try {
        hv::Database calls = hv::Database::open(files[0]);
        hv::Database kb = hv::Database::open(files[1]);
        calls.addSpeedIndexes();
        kb.addSpeedIndexes();
        // Progress goes to standard error and the closing summary to standard output, so it is
        // standard error that decides the form of the progress lines, even when the output is
        // redirected.
        const bool terminal = isatty(fileno(stderr));
        const auto counts = hv::fillSampleData(calls, kb, options, [&](qint64 done, qint64 total) {
            const double seconds = clock.elapsed() / 1000.0;
            // Whole-number division rounds the percentage down: 2999 of 3000 gives 299900 / 3000 =
            // 99, so 100 appears only when done reaches total. A total of 0 shows 100 instead of
            // dividing by zero.
            const QString line = QStringLiteral("%1 of %2 calls (%3%), %4 s")
                                     .arg(done)
                                     .arg(total)
                                     .arg(total ? done * 100 / total : 100)
                                     .arg(seconds, 0, 'f', 1);
            // A line updated in place on a terminal; whole lines into a log.
            if (terminal)
                err << '\r' << line << "\x1b[K" << Qt::flush;
            else if (done == total || done % 100000 == 0)
                err << line << '\n' << Qt::flush;
            // On a terminal the progress line is still open, so a line break ends it first; in a
            // log that line has already ended.
            if (done == total)  // what follows the last call written
                err << (terminal ? "\n" : "") << "Building the text indexes..." << '\n'
                    << Qt::flush;
        });
        // The clock is read again here, after fillSampleData has returned, so the time includes
        // the work that followed the last call.
        QTextStream(stdout) << counts.calls << " calls (" << counts.open << " open, "
                            << counts.escalated << " escalated), " << counts.knowledgeBase
                            << " knowledge-base entries, " << counts.mail << " mail, "
                            << counts.attachments << " attachments, " << counts.users
                            << " new users in " << QString::number(clock.elapsed() / 1000.0, 'f', 1)
                            << " s.\n";
    } catch (const hv::Error& e) {
        // The leading line break keeps the message off a progress line that may still be open on a
        // terminal.
        err << "\nError " << e.number() << ": " << e.message() << '\n';
        return 1;
    }
    return 0;
}
