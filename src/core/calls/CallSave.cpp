/*
 * Loads one call row as a form and writes calls back in step with their history. A new row is
 * inserted in a transaction opened here, while changes and deletions hand recordedCallWrite a
 * callback that does the work and returns the number of rows it touched. Column values are built
 * by callRecord before any writing starts, so a form it refuses leaves the database as it was.
 */
#include "CallWrite.h"

#include "attachments/Attachments.h"
#include "history/HistoryRules.h"

namespace hv {

std::optional<CallForm> loadCall(const Database& db, const QString& table, qint64 callNumber) {
    Select q;
    q.table = table;
    q.where = {QStringLiteral("RecordID = ?"), {callNumber}};
    q.limit = 1;
    const auto row = db.findFirst(q);
    if (!row)
        return std::nullopt;
    return callFormFromRecord(*row);
}

qint64 saveHelvaraRecord(Database& calls, const CallForm& form, const ChangeStamp& now,
                         const QLocale& locale) {
    const Record row = callRecord(form, CallWrite::NewCall, now.when, locale);
    qint64 number = 0;
    calls.transaction([&] {
        // The order matters: the history table must exist before recordOpened writes to it, and
        // recordOpened needs the number that the insert returns.
        ensureCallHistoryTable(calls);
        number = calls.insert(kCallTable, row);
        recordOpened(calls, number, now);
    });
    return number;
}

bool saveCall(Database& calls, qint64 callNumber, const CallForm& form, CallWrite kind,
              const ChangeStamp& now, const QLocale& locale) {
    return saveCall(calls, callNumber, form, kind, now, {}, 0, locale);
}

bool saveCall(Database& calls, qint64 callNumber, const CallForm& form, CallWrite kind,
              const ChangeStamp& now, const AttachmentChanges& attachments, int limitMegabytes,
              const QLocale& locale) {
    const Where row{QStringLiteral("RecordID = ?"), {callNumber}};
    const Record values = callRecord(form, kind, now.when, locale);
    // The look and the write under one write lock, and the rows the write
    // itself changed: a row another workstation deletes meanwhile is not saved.
    const HistoryAction action =
        kind == CallWrite::Modify ? HistoryAction::Modified : HistoryAction::Updated;
    return recordedCallWrite(calls, callNumber, now, action, [&] {
               // When the count is 0, the update is skipped and `written` stays 0, so the
               // attachments are left alone too and saveCall returns false.
               const int written =
                   calls.count(kCallTable, row) > 0 ? calls.update(kCallTable, row, values) : 0;
               // The files go with the call: both or neither.
               if (written > 0)
                   writeAttachmentChanges(calls, callNumber, attachments, limitMegabytes);
               return written;
           }) > 0;
}

bool deleteCall(Database& calls, qint64 callNumber, const ChangeStamp& stamp) {
    const Where row{QStringLiteral("RecordID = ?"), {callNumber}};
    return recordedCallWrite(calls, callNumber, stamp, HistoryAction::Deleted, [&] {
               // Attachments are removed only after a row was really deleted; for a number without
               // a row nothing else is touched.
               const int removed = calls.remove(kCallTable, row);
               // Its files go with it; its history stays.
               if (removed > 0)
                   removeCallAttachments(calls, callNumber);
               return removed;
           }) > 0;
}

}  // namespace hv
