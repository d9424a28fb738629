#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

#include "CallForm.h"
#include "CallMessage.h"
#include "app/AppContext.h"
#include "attachments/Attachments.h"
#include "data/Database.h"
#include "data/Record.h"
#include "history/CallHistory.h"

namespace hv {

// The four kinds of write of a call row.
enum class CallWrite {
    NewCall,                 // AddRec Save and Escalate
    Modify,                  // ModRec Save
    UpdateSave,              // UpdtRec Save
    UpdateBeforeEscalation,  // UpdtRec Escalate
};

// The columns a write sets, in the write table's order, with the values the
// engine receives: date texts become date values by the date parser (a date
// at midnight, a time on the zero date, or both); closed and follow-up rules
// take now for the open call and the call without follow-up; time spent is
// stored as its floor. Columns the write leaves alone are absent.
// Call after the check of its screen (the time spent is carried by then).
// Throws hv::Error 3421 for a date text the parser cannot read (an empty or
// unreadable closed date of a closed call, follow-up date of a followed-up
// call, opened date or time) and 3349 for a time spent outside -32768..32767:
// the row is then refused as the engine would refuse it.
Record callRecord(const CallForm& form, CallWrite kind, const QDateTime& now,
                  const QLocale& locale = {});

// Value of a text passed to a Date column; with a format, the text formatted
// so first ("mmm d, yyyy" keeps the date at midnight, "h:nn AM/PM" keeps the
// hour and minute on the zero date). Throws hv::Error 3421 when unreadable.
QDateTime dateColumnValue(const QString& text, const QLocale& locale = {});
QDateTime datePartValue(const QString& text, const QLocale& locale = {});
QDateTime timePartValue(const QString& text, const QLocale& locale = {});

// Loading a call: the first row of the table (kCallTable or
// kKnowledgeBaseTable) whose RecordID is the number, as a form; nothing when
// no row has it (the screen then shows its initial texts).
std::optional<CallForm> loadCall(const Database& db, const QString& table, qint64 callNumber);

// SaveHelvaraRecord: adds the new call's row to the call table and returns the
// call number the engine gave it; its history says who opened it with what, in
// the same transaction. Throws hv::Error when the row is refused; nothing is
// stored then. The stamp's time is the screens' "now".
qint64 saveHelvaraRecord(Database& calls, const CallForm& form, const ChangeStamp& now,
                         const QLocale& locale = {});

// Writes a modify or update (save or before escalation) into the row with the
// call number. Returns false, writing nothing, when no row has that number
// (the modify screen says "No Current Record" then; the update screen goes on).
// Throws hv::Error when the row is refused; the row keeps its values then.
// The changed columns go into the call's history in the same transaction
// ("modified", "updated", or "closed"/"reopened" when the call's state turned).
bool saveCall(Database& calls, qint64 callNumber, const CallForm& form, CallWrite kind,
              const ChangeStamp& now, const QLocale& locale = {});
// The same, writing the screen's changes to the call's files in the same
// transaction (refused, with nothing written, when a file is over
// limitMegabytes).
bool saveCall(Database& calls, qint64 callNumber, const CallForm& form, CallWrite kind,
              const ChangeStamp& now, const AttachmentChanges& attachments, int limitMegabytes,
              const QLocale& locale = {});

// Deletes the call row and its files (found and deleted under one write lock)
// and records its last values as "deleted" in its history, which stays. False
// when no row has the number (deleted meanwhile elsewhere).
bool deleteCall(Database& calls, qint64 callNumber, const ChangeStamp& stamp);

// What the main window's status bar says after a new call was added:
// "Call 00123 saved." (the number as the screens show call numbers).
QString savedCallNotice(qint64 callNumber);

// The modify screen's message for a row that cannot be reached.
CallMessage noCurrentRecordMessage();

// The escalation request of a new call: its number without leading zeros,
// caller, problem, no notes, and the opened date and time ("mmm d, yyyy",
// a blank, "h:nn AM/PM").
EscalationRequest newCallEscalationRequest(const CallForm& form, qint64 callNumber,
                                           const QLocale& locale = {});

}  // namespace hv
