#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "IntakeMessage.h"
#include "calls/CallForm.h"

namespace hv {

class Database;

namespace mail {

// The call could not be written from the message (a check of the new-call
// screen failed: the defaults name no user, nature or location).
constexpr int kIntakeRefused = 20101;

// What the intake fills in that a message does not say.
struct IntakeDefaults {
    QString openedBy;  // the user under whose name new calls are opened
    QString nature;
    QString subNature;
    QString primary;  // primary location
    QString secondary;
    int limitMegabytes = 10;

    bool operator==(const IntakeDefaults&) const = default;
};

enum class IntakeOutcome {
    NewCall,       // a new open call
    AddedToCall,   // appended to the comments of the call its subject names
    AlreadyTaken,  // its Message-ID was taken before: nothing written
};

struct IntakeResult {
    IntakeOutcome outcome = IntakeOutcome::AlreadyTaken;
    qint64 callNumber = 0;
    QStringList filesLeft;  // attachments over the size limit, not kept
};

// The form of the new call a message makes, as the new-call screen would
// hand it to its checks: the caller from the sender's name (else address),
// the problem from the subject and text, the files left out named after it.
CallForm newCallForm(const IntakeMessage& message, const IntakeDefaults& defaults,
                     const QDateTime& now, const QStringList& filesLeft = {},
                     const QLocale& locale = {});

// The key the message is recorded under: its Message-ID, or a digest of it
// when too long for the column.
QString intakeKey(const QString& messageId);

// Whether the message's key was taken already.
bool messageTaken(const Database& calls, const QString& messageId);

// Stores the message as the new-call screen stores a call (its checks, its
// write with the history entry "opened", its files), or appends it to the
// comments of the call its subject names ("Call 00123") as the update screen
// saves; the key is looked up first and recorded in the same transaction, so
// a message never becomes two calls, whichever workstation takes it. The
// opened date and time are the message's Date (now when it has none or one
// that cannot be right). Throws hv::Error when the call is refused; nothing
// is written then.
IntakeResult takeMessage(Database& calls, const IntakeMessage& message,
                         const IntakeDefaults& defaults, const QDateTime& now,
                         const QLocale& locale = {});

}  // namespace mail
}  // namespace hv
