#pragma once

#include <QString>
#include <optional>

#include "data/Priority.h"
#include "data/Record.h"
#include "data/Schema.h"

namespace hv {

// Tables that hold calls: the call table of the call database and the entries
// of the knowledge-base database (same columns).
inline const QString kCallTable = QString::fromLatin1(table::Helvara);
inline const QString kKnowledgeBaseTable = QString::fromLatin1(table::KnowledgeBase);

// The values of one call as the call screens show them: texts, choices and
// flags. A screen binds its controls to these fields; the checks, the write
// table and the knowledge-base copies work on them alone.
//
// A list's field holds its current choice (empty: no choice). Where the write
// table says "chosen or stored", the value loaded from the row is in `stored`
// and is written when the list shows no choice (see chosenOrStored()).
// The update screen shows the facts of the call (caller, opened by, nature,
// locations, opened date and time, priority) as labels: there these fields hold
// the loaded values.
struct CallForm {
    qint64 callNumber = 0;  // RecordID; 0 until a row is added or loaded
    qint64 contactId = -1;  // lblContactID; -1: no contact

    QString openDate;   // txtOpenDate
    QString openTime;   // txtOpenTime
    QString openedBy;   // cboOpenBy
    QString caller;     // txtCaller
    QString nature;     // cboNatureofCall
    QString subNature;  // cboSubNatureofCall
    QString primary;    // cboPrimary
    QString secondary;  // cboSecondary
    // The selected optPriority (editing screens; "Low" when a screen opens) or
    // the loaded code (update screen). Written as itself when 0, 1 or 2, else 0.
    std::optional<int> priority = priority::Low;

    QString problem;   // txtProblem
    QString solution;  // txtSolution
    QString comments;  // txtComments
    QString notes;     // txtNotes (escalation note)

    // Escalation labels, as loaded (empty when Null).
    QString escalatedBy;
    QString escalatedTo;
    QString escalationType;
    QString escalationDateTime;  // combined date and time; " " when none

    bool closed = false;  // chkClosed
    QString closedBy;     // cboClosedBy
    QString closedDate;   // txtClosedDate: date and time in one text

    bool followUp = false;  // chkFollowup
    QString followUpBy;     // cboFollowupBy
    QString followUpDate;   // txtFollowupDate

    QString days;     // txtDays
    QString hours;    // txtHours
    QString minutes;  // txtMinutes

    // Values loaded from the row, for "chosen or stored". The closer is empty
    // when the call was open at loading, the follow-up user when it was not
    // followed up.
    struct Stored {
        QString openedBy, nature, subNature, primary, secondary, closedBy, followUpBy;
    } stored;
};

// The list's choice when it shows one, else the value loaded from the row.
inline QString chosenOrStored(const QString& choice, const QString& stored) {
    return choice.isEmpty() ? stored : choice;
}

// The priority a write stores: the code when it is 0, 1 or 2, else 0.
int priorityToWrite(const CallForm& form);

// A call form from a row of the call table or the knowledge base, with the
// texts the editing screens show: opened date "mmm d, yyyy" and time
// "h:nn AM/PM"; for a closed call the closed date and time in one text and
// the stored closer; for a followed-up call the follow-up date in the general
// date-and-time text and the stored follow-up user; the escalation date and
// time combined. A Null column leaves its field as a new form has it.
CallForm callFormFromRecord(const Record& row);

}  // namespace hv
