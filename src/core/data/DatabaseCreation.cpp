#include "DatabaseCreation.h"

#include <QFileInfo>

#include "AttachmentTable.h"
#include "Database.h"
#include "EngineErrors.h"
#include "FileMoves.h"
#include "HistoryTable.h"
#include "IntakeTable.h"
#include "SharedSettings.h"

namespace hv {

namespace {

// Spreads the bar's fixed number of steps over the work actually done.
class Ticker {
public:
    Ticker(const CreationProgress& progress, int total, int workSteps)
        : progress_(progress), total_(total), work_(workSteps) {}
    void step() {
        ++done_;
        const int target = done_ >= work_ ? total_ : int(qint64(done_) * total_ / work_);
        while (value_ < target) {
            ++value_;
            if (progress_)
                progress_(value_);
        }
    }

private:
    const CreationProgress& progress_;
    int total_;
    int work_;
    int done_ = 0;
    int value_ = 0;
};

int workSteps(const QList<LayoutTable>& layout) {
    int n = 0;
    for (const LayoutTable& t : layout)
        n += 1 + int(t.indexes.size());
    return n;
}

void buildLayout(Database& db, const QList<LayoutTable>& layout, Ticker& ticker) {
    for (const LayoutTable& t : layout) {
        db.createTable(t.table);
        ticker.step();
        for (const IndexDef& index : t.indexes) {
            db.createIndex(t.table.name, index);
            ticker.step();
        }
    }
}

// The work file of a new database. A failure names the path the user gave,
// not the hidden work file beside it.
Database createWorkFile(const QString& work, const QString& path) {
    try {
        return Database::create(work);
    } catch (const Error& e) {
        throw Error(e.number(), QString(e.message()).replace(work, path));
    }
}

// A new file: built beside the target and moved into place when whole.
void buildNew(const QString& path, const QList<LayoutTable>& layout, Ticker& ticker,
              const QString& replacing = {}) {
    const QString work = detail::workFileBeside(path);
    try {
        {
            Database db = createWorkFile(work, path);
            ticker.step();
            db.exclusiveTransaction([&] { buildLayout(db, layout, ticker); });
        }
        ticker.step();  // the bar is full before the file shows at the path
        if (replacing.isEmpty())
            detail::moveIntoPlace(work, path);
        else
            detail::replaceFile(work, replacing);
    } catch (...) {
        detail::removeWorkFile(work);
        throw;
    }
}

// An existing database: emptied and rebuilt in one exclusive transaction, so
// that it is whole before and after and never vanishes under a workstation.
void rebuildInPlace(const QString& path, const QList<LayoutTable>& layout, Ticker& ticker) {
    Database db;
    try {
        db = Database::open(path);
    } catch (const Error& e) {
        if (e.number() != err::UnrecognizedFormat)
            throw;
        // Not a database, so no workstation has it open as one.
        buildNew(path, layout, ticker, path);
        return;
    }
    ticker.step();
    db.exclusiveTransaction([&] {
        for (const QString& name : db.tables())
            db.dropTable(name);
        buildLayout(db, layout, ticker);
        ticker.step();
    });
    try {
        db.compactInPlace();  // drops the old rows' pages; the file is whole without it
    } catch (const Error&) {
    }
}

// A new server database: an existing one is never replaced (3204), and one
// that could not be finished is dropped again.
void buildOnServer(const QString& uri, QList<LayoutTable> layout, bool knowledgeBase,
                   Ticker& ticker) {
    // Made here, not at the first write: the server's staff roles may not
    // create tables.
    if (!knowledgeBase)
        layout.append(sharedSettingsTable());
    Database db = Database::create(uri);
    try {
        ticker.step();
        db.exclusiveTransaction([&] { buildLayout(db, layout, ticker); });
        // What a file gets at its first opening, the staff roles could not
        // make there.
        ensureCallHistoryTable(db);
        ensureAttachmentTable(db);
        if (!knowledgeBase)
            ensureMailIntakeTable(db);
        db.addSpeedIndexes();
        db.close();
        ticker.step();
    } catch (...) {
        db.close();
        try {
            Database::dropServerDatabase(uri);
        } catch (const Error&) {
            // The first failure is the one to report.
        }
        throw;
    }
}

}  // namespace

void buildDatabaseFile(const QString& path, bool knowledgeBase, const CreationProgress& progress) {
    const QList<LayoutTable> layout = knowledgeBase ? knowledgeBaseLayout() : callDatabaseLayout();
    // Work steps: the file, each table and index, and the finish.
    Ticker ticker(progress, knowledgeBase ? kKnowledgeBaseSteps : kCallDatabaseSteps,
                  workSteps(layout) + 2);
    if (Database::isServerLocation(path))
        buildOnServer(path, layout, knowledgeBase, ticker);
    else if (QFileInfo::exists(path))
        rebuildInPlace(path, layout, ticker);
    else
        buildNew(path, layout, ticker);
}

}  // namespace hv
