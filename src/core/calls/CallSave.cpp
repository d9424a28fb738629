#include "CallWrite.h"

#include "attachments/Attachments.h"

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

qint64 saveHelvaraRecord(Database& calls, const CallForm& form, const QDateTime& now,
                         const QLocale& locale) {
    return calls.insert(kCallTable, callRecord(form, CallWrite::NewCall, now, locale));
}

bool saveCall(Database& calls, qint64 callNumber, const CallForm& form, CallWrite kind,
              const QDateTime& now, const QLocale& locale) {
    return saveCall(calls, callNumber, form, kind, now, {}, 0, locale);
}

bool saveCall(Database& calls, qint64 callNumber, const CallForm& form, CallWrite kind,
              const QDateTime& now, const AttachmentChanges& attachments, int limitMegabytes,
              const QLocale& locale) {
    const Where row{QStringLiteral("RecordID = ?"), {callNumber}};
    // The look and the write under one write lock, and the rows the write
    // itself changed: a row another workstation deletes meanwhile is not saved.
    int written = 0;
    calls.transaction([&] {
        if (calls.count(kCallTable, row) > 0)
            written = calls.update(kCallTable, row, callRecord(form, kind, now, locale));
        // The files go with the call: both or neither.
        if (written > 0)
            writeAttachmentChanges(calls, callNumber, attachments, limitMegabytes);
    });
    return written > 0;
}

}  // namespace hv
