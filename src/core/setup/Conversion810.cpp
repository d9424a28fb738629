/*
 * Carries the calls, locations, natures and knowledge base of the 8.10 files over into the new
 * database layout. For call data the old files are first read whole into memory, then the new
 * database is created, the calls are exported, and the location and nature lists are written last.
 * The knowledge base takes a shorter path: its rows are read and inserted into the database at the
 * given path, with no creation step. Both paths map a row with the same function, told by a flag
 * which table it is for. Errors travel as hv::Error up to guarded, whose result decides whether
 * the conversion goes on.
 */
#include "Conversion810.h"

#include <QHash>
#include <optional>

#include "Old810Layout.h"
#include "app/AppContext.h"
#include "app/DatabaseJobs.h"
#include "base/DateText.h"
#include "data/Database.h"
#include "history/HistoryRules.h"

namespace hv {

namespace {

// The place name under which the conversion's errors are reported; the call export uses a name of
// its own.
const char* const kConvertLocator = "SetWiz10.btnNext_Click";

// The form two location texts are compared in: trimmed, letter case folded.
QString sameKey(const QVariant& text) {
    // " East" and "EAST " give the same key. Null gives an empty key, which buildLocationLists
    // takes as no location.
    return text.toString().trimmed().toCaseFolded();
}

// A value of the old file read as a date and time (null when it is none).
QDateTime asDateTime(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    // A QDateTime needs a valid date, so a bare time is put on the zero date, the same day
    // completedPart uses for times.
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(Database::zeroDate(), v.toTime());
    if (v.isNull())
        return {};
    // Text that cannot be read as a date falls through to the invalid QDateTime below, which
    // callers test with isValid.
    if (auto parsed = parseDateTime(v.toString()))
        return parsed->value();
    return {};
}

// A date or time of the old file into a text column, in the form the call
// screens write; a text that is no date is kept as it is.
QVariant dateText(const QVariant& v, DateFormat format) {
    // Null stays Null instead of turning into an empty text.
    if (v.isNull())
        return {};
    const QDateTime dt = asDateTime(v);
    return dt.isValid() ? QVariant(formatDateTime(dt, format)) : QVariant(v.toString());
}

// "ResolvedTime" formatted as a time or as a date alone, as the engine stores
// such a text into a Date column.
QVariant completedPart(const QVariant& v, bool timePart) {
    // Called twice on the same old value, once for each half. A value of March 5, 1999 14:35:20
    // gives 14:35 on the zero date for the time column and March 5 at midnight for the date
    // column.
    if (v.isNull())
        return {};
    const QDateTime dt = asDateTime(v);
    if (!dt.isValid())
        return v;  // the column refuses it
    // The time is rebuilt from hour and minute, which drops the seconds.
    if (timePart)
        return QDateTime(Database::zeroDate(), QTime(dt.time().hour(), dt.time().minute()));
    return QDateTime(dt.date(), QTime(0, 0));
}

// Reads every row at once, so the callers know the number of calls before they write and can size
// the progress bar with it.
QList<Record> readOldCalls(const QString& path) {
    return Database::open(path).select({QString::fromLatin1(old810::CallTable)});
}

}  // namespace

// Numbers the distinct divisions, and the distinct division and branch pairs, from 0 in order of
// first appearance; the first spelling met is the one kept. The calls East/Lab, EAST/lab, West/Lab
// give the primaries East (0) and West (1), and the secondaries East/Lab (number 0, primary 0) and
// West/Lab (number 1, primary 1).
LocationLists buildLocationLists(const QList<DivisionBranch>& calls) {
    LocationLists lists;
    QHash<QString, int> primaryNumbers;
    QHash<std::pair<QString, QString>, int> pairNumbers;
    for (const DivisionBranch& c : calls) {
        const QString division = sameKey(c.division);
        if (division.isEmpty() || primaryNumbers.contains(division))
            continue;
        primaryNumbers.insert(division, int(lists.primaries.size()));
        lists.primaries << c.division.toString();
    }
    // A second pass, after every division has its number, so the lookup of the primary number
    // below always finds one.
    for (const DivisionBranch& c : calls) {
        // A branch needs a division to belong to and a name of its own.
        const std::pair<QString, QString> key{sameKey(c.division), sameKey(c.branch)};
        // The key is the pair, so a branch name may occur again under another division.
        if (key.first.isEmpty() || key.second.isEmpty() || pairNumbers.contains(key))
            continue;
        // The number runs through the whole list; it does not start again at 0 for each division.
        const int number = int(lists.secondaries.size());
        pairNumbers.insert(key, number);
        lists.secondaries << SecondaryLocation{c.division.toString(), c.branch.toString(),
                                               primaryNumbers.value(key.first), number};
    }
    return lists;
}

// Maps one old row to the columns of the new table. The flag changes the priority and the source
// of the escalation columns; the rest is the same for both tables.
Record convertedCall(const Record& old, bool knowledgeBase) {
    // Text of three characters or fewer does not count as a forwarding: "Bob" leaves the
    // escalation columns of a call unset, "Anna" fills them.
    const bool forwarded = old.text(QStringLiteral("FwdTo")).size() > 3;
    Record r;
    auto copy = [&](const char* to, const char* from) {
        r.set(QString::fromLatin1(to), old.value(QString::fromLatin1(from)));
    };
    copy("RecordID", "RecNum");
    copy("Hours", "LenHour");
    copy("Minutes", "LenMin");
    copy("Caller", "Caller");
    copy("ReceivedBy", "RcvBy");
    copy("NatureCall", "Nature");
    copy("TopLevel", "Division");
    copy("MiddleLevel", "Branch");
    copy("ReceivedTime", "TIMErecv");
    copy("ReceivedDate", "DateRecv");
    // The old row holds one value for the completion; the new table splits it into a time and a
    // date column.
    const QVariant resolvedAt = old.value(QStringLiteral("ResolvedTime"));
    r.set(QStringLiteral("CompletedTime"), completedPart(resolvedAt, true));
    r.set(QStringLiteral("CompletedDate"), completedPart(resolvedAt, false));
    copy("Solution", "Solution");
    copy("Comments", "Comment");
    // A flag never holds Null.
    r.set(QStringLiteral("Resolved"), old.value(QStringLiteral("Resolved")).toBool());
    copy("Problem", "PRoblem");
    r.set(QStringLiteral("Priority"), knowledgeBase ? 1 : 2);
    // A knowledge-base entry keeps this text even when it is too short to count as forwarded.
    if (knowledgeBase)
        copy("EscalationTo", "FwdTo");
    if (forwarded) {
        if (!knowledgeBase)
            copy("EscalationTo", "FwdTo");
        copy("EscalationBy", knowledgeBase ? "RcvBy" : "Caller");
        // Reads the record being built, so EscalationTo must be copied before this test.
        if (!knowledgeBase || !r.text(QStringLiteral("EscalationTo")).isEmpty())
            r.set(QStringLiteral("EscalationType"), QStringLiteral("MS Mail"));
        // Escalation date and time go through dateText because they are stored as text; a value
        // that is no date is carried over unchanged.
        r.set(QStringLiteral("EscalationDate"),
              dateText(old.value(QStringLiteral("FwdDate")), DateFormat::Date));
        r.set(QStringLiteral("EscalationTime"),
              dateText(old.value(QStringLiteral("FwdTime")), DateFormat::Time));
    }
    return r;
}

namespace {

// What a stopped export left behind, after the failure's own message.
QString exportStopped(const QList<Record>& oldCalls, int copied) {
    // copied doubles as the index of the call that stopped the export, since calls are written in
    // list order. If the third of ten fails, copied is 2, oldCalls[2] is named, and the text says
    // 2 of 10 converted and 8 not. The comparison below also keeps an empty list from being
    // indexed.
    const int total = int(oldCalls.size());
    const QString at =
        copied < total
            ? QStringLiteral(" at call %1").arg(oldCalls[copied].text(QStringLiteral("RecNum")))
            : QString();
    return QStringLiteral(
               "\r\rThe export of the 8.10 calls stopped%1. Calls converted: %2 of %3; not "
               "converted: %4.")
        .arg(at)
        .arg(copied)
        .arg(total)
        .arg(total - copied);
}

}  // namespace

// Returns how many calls were committed. The caller compares that with the size of the list to
// learn whether the export was complete.
int helvara8Export(AppContext& ctx, const QList<Record>& oldCalls, const QString& newPath,
                   const ConversionProgress& progress) {
    int copied = 0;
    guarded(ctx.errors, "Proc.Helvara8Export", [&] {
        try {
            progress.advance();
            Database db = Database::open(newPath);
            progress.advance();
            // One transaction for speed; a call that cannot be written ends the
            // export, and the calls before it are kept (counted once committed).
            std::optional<Error> failure;
            // Counted apart from copied, which is set only after the transaction has returned. If
            // the transaction itself throws, copied stays 0 and the message does not claim calls
            // that were not kept.
            int written = 0;
            // One stamp serves the whole export, so the opening entries of all converted calls
            // carry the same time and author.
            const ChangeStamp stamp(ctx.clock.now(), conversionAuthor());
            db.transaction([&] {
                // Must come before the first recordOpened, which writes into this table.
                ensureCallHistoryTable(db);
                for (const Record& old : oldCalls) {
                    // Stays 0 when the insert itself fails. A number above 0 in the handler
                    // therefore means that the call went in but its history did not, and the call
                    // has to be taken out again.
                    qint64 number = 0;
                    try {
                        number = db.insert(QString::fromLatin1(table::Helvara),
                                           convertedCall(old, false));
                        recordOpened(db, number, stamp);
                    } catch (const Error& e) {
                        // A call is kept only with its history.
                        if (number > 0)
                            db.remove(QString::fromLatin1(table::Helvara),
                                      {QStringLiteral("RecordID = ?"), {number}});
                        failure = e;
                        // Leaves by return, not by throwing, so that the transaction ends normally
                        // and keeps the earlier calls. The stored error is thrown once it is over.
                        return;
                    }
                    ++written;
                    progress.advance();
                }
            });
            copied = written;
            if (failure)
                throw *failure;
        } catch (const Error& e) {
            // The user learns that calls were left behind, and how many.
            throw Error(e.number(), e.message() + exportStopped(oldCalls, copied));
        }
    });
    return copied;
}

ConversionResult convertCallData(AppContext& ctx, const QString& oldCalls,
                                 const QString& oldNatures, const QString& newPath,
                                 const ConversionProgress& progress) {
    QList<Record> calls;
    LocationLists lists;
    QStringList natures;
    // Both old files are read completely before the new database is created, so an unreadable one
    // ends the conversion without touching newPath.
    const bool read = guarded(ctx.errors, kConvertLocator, [&] {
        calls = readOldCalls(oldCalls);
        const int n = int(calls.size());
        QList<DivisionBranch> places;
        places.reserve(n);
        progress.begin(QStringLiteral("Converting Primary Location Data"), 2 * (n + 1));
        for (const Record& c : calls) {
            // Values are kept as read, Null included; buildLocationLists does the trimming and
            // leaves out the blanks.
            places << DivisionBranch{c.value(QStringLiteral("Division")),
                                     c.value(QStringLiteral("Branch"))};
            progress.advance();
        }
        progress.advance();
        // Both lists come from one pass over the rows read; the bar still
        // shows the two phases.
        lists = buildLocationLists(places);
        for (int i = 0; i < n; ++i)
            progress.advance();
        progress.begin(QStringLiteral("Verifying Primary and Secondary Relationship"), 2 * (n + 1));
        for (int i = 0; i < 2 * n + 2; ++i)
            progress.advance();

        const QList<Record> natureRows =
            Database::open(oldNatures).select({QString::fromLatin1(old810::NatureTable)});
        progress.begin(QStringLiteral("Converting Secondary Location Data"),
                       int(natureRows.size()) + 1);
        for (const Record& row : natureRows) {
            natures << row.text(QString::fromLatin1(old810::NatureName));
            progress.advance();
        }
        progress.advance();
    });
    if (!read)
        return ConversionResult::Failed;

    progress.begin(QStringLiteral("Creating Helvara Database"), kCallDatabaseSteps);
    // The callback ignores the number it is given; each call simply moves the bar one step.
    switch (createHelvara9Table(
        ctx, newPath, [&](int) { progress.advance(); }, false)) {
        // Cancelling is handed on as its own result, apart from a failure. No old row has been
        // written at this point.
        case CreationResult::Cancelled:
            return ConversionResult::Cancelled;
        case CreationResult::Failed:
            return ConversionResult::Failed;
        case CreationResult::Created:
            break;
    }

    // One step for each call, plus the two that helvara8Export takes around opening the database.
    progress.begin(QStringLiteral("Exporting Helvara 8.10 Data"), int(calls.size()) + 2);
    // A stopped export is reported; the lists are still written, but the
    // conversion is not complete.
    const bool exported = helvara8Export(ctx, calls, newPath, progress) == calls.size();

    const bool written = guarded(ctx.errors, kConvertLocator, [&] {
        Database db = Database::open(newPath);
        // Locations and natures have separate transactions, so a nature that fails does not take
        // back the locations already written.
        db.transaction([&] {
            // The index is the number buildLocationLists gave the division. Reordering the
            // primaries here would attach the secondaries to the wrong ones.
            for (int i = 0; i < lists.primaries.size(); ++i)
                db.insert(QString::fromLatin1(table::TopLevel),
                          {{QStringLiteral("Name"), lists.primaries[i]},
                           {QStringLiteral("P-Num"), i},
                           {QStringLiteral("Default"), false}});
            for (const SecondaryLocation& s : lists.secondaries)
                db.insert(QString::fromLatin1(table::MiddleLevel),
                          {{QStringLiteral("Name"), s.branch},
                           {QStringLiteral("P-Num"), s.primaryNumber},
                           {QStringLiteral("S-Num"), s.number},
                           {QStringLiteral("Default"), false}});
        });
        progress.begin(QStringLiteral("Exporting Nature of Call 8.10 Data"), int(natures.size()));
        db.transaction([&] {
            for (const QString& name : natures) {
                // Comes before the blank test, because the bar's length counts blank names too.
                progress.advance();
                // A blank name is no nature; the column takes none.
                if (!name.trimmed().isEmpty())
                    db.insert(QString::fromLatin1(table::NatureLevel1),
                              {{QStringLiteral("Nature"), name}});
            }
        });
    });
    // Done needs both the complete export and the written lists. A Failed result can still leave a
    // database holding part of the calls and all the lists.
    return written && exported ? ConversionResult::Done : ConversionResult::Failed;
}

// Unlike the export of calls, a row that cannot be written is left out and the run goes on. Failed
// is returned only when reading, opening or the transaction as a whole fails.
ConversionResult convertKnowledgeBase(AppContext& ctx, const QString& oldKnowledgeBase,
                                      const QString& newPath, const ConversionProgress& progress) {
    QList<Record> rows;
    // An old file that cannot be read would leave an empty knowledge base in
    // its place: a failure, never a finished conversion.
    const bool read = guarded(ctx.errors, kConvertLocator, [&] {
        try {
            rows = readOldCalls(oldKnowledgeBase);
        } catch (const Error& e) {
            // Wraps the error to name the file and say that nothing was converted, keeping the
            // number; guarded then handles the new error.
            throw Error(e.number(),
                        QStringLiteral("The 8.10 Knowledge Base database '%1' could not be "
                                       "read: %2\r\rNo knowledge-base entries were converted.")
                            .arg(oldKnowledgeBase, e.message()));
        }
    });
    if (!read)
        return ConversionResult::Failed;
    progress.begin(QStringLiteral("Exporting Knowledge Base 8.10 Data"), int(rows.size()));
    progress.advance();
    int copied = 0;
    int leftOut = 0;
    std::optional<Error> firstFailure;
    const bool written = guarded(ctx.errors, kConvertLocator, [&] {
        Database db = Database::open(newPath);
        db.transaction([&] {
            for (const Record& old : rows) {
                // The handler sits inside the transaction, so one refused row does not end it for
                // the others.
                try {
                    db.insert(QString::fromLatin1(table::KnowledgeBase), convertedCall(old, true));
                    ++copied;
                } catch (const Error& e) {
                    // Only the first error is kept for the report; later ones just raise the
                    // count.
                    if (!firstFailure)
                        firstFailure = e;
                    ++leftOut;
                }
                // Stands after the handler so that rows left out also move the bar.
                progress.advance();
            }
        });
    });
    if (!written)
        return ConversionResult::Failed;
    // The rows left out are named once, so none is lost without a word.
    if (leftOut > 0) {
        // The report is made outside guarded, so the locator has to be set by hand first.
        ctx.errors.setLocator(QString::fromLatin1(kConvertLocator));
        // firstFailure is set whenever leftOut is above 0, so the dereference holds. With 3 of 50
        // rows refused, one report gives both counts and the first message.
        ctx.errors.report(firstFailure->number(),
                          QStringLiteral("%1 of %2 knowledge-base entries could not be converted "
                                         "and were left out. The first: %3")
                              .arg(leftOut)
                              .arg(rows.size())
                              .arg(firstFailure->message()));
    }
    // Also reached when rows were left out; the caller learns of those only through the report,
    // not from the result.
    return ConversionResult::Done;
}

}  // namespace hv
