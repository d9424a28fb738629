#pragma once

#include <QLocale>
#include <QString>
#include <optional>

#include "CallMessage.h"

namespace hv {

struct CallForm;

// The checks of a save. Each stops at the first failure and returns its
// message (question-icon box; focus on the field concerned, or unchanged for
// the time spent); nothing returned means passed. Every check prepares the
// time spent (empty fields become "0") and, when it passes, carries it by
// resolutionStats ("Resolution Stats"), so the form then holds what is written.
// Before the time spent, every check asks a closed call for its closed date and
// time ("Closed Date", focus txtClosedDate) and a followed-up call for its
// follow-up date ("Follow-up Date", focus txtFollowupDate); blanks count as
// missing.

// New call (CheckScreenData): opened date, opened time, opened by, caller,
// nature, primary location, sub-nature, secondary location, problem, time spent.
// Empty means a text of length zero.
std::optional<CallMessage> checkScreenData(CallForm& form, const QString& resolutionStats,
                                           const QLocale& locale = {});

// Modified call: opened date, opened time, opened by, caller, nature,
// sub-nature, primary, secondary, problem (blanks only count as empty), time
// spent. A list choice first replaces its stored value (also the closer and the
// follow-up user), even when a later check fails; a list fails only when both
// choice and stored value are empty.
std::optional<CallMessage> checkModifiedCall(CallForm& form, const QString& resolutionStats,
                                             const QLocale& locale = {});

// Updated call: the problem (length zero), then the time spent.
std::optional<CallMessage> checkUpdatedCall(CallForm& form, const QString& resolutionStats,
                                            const QLocale& locale = {});

// The problem message of the update screen's escalation.
CallMessage problemMessage();

// Date and time fields checked when they lose the focus.
enum class DateField {
    OpenDate,             // txtOpenDate (AddRec, ModRec)
    OpenTime,             // txtOpenTime (AddRec, ModRec)
    ClosedDate,           // txtClosedDate (AddRec, UpdtRec)
    FollowupDateAddRec,   // txtFollowupDate on AddRec
    FollowupDateUpdtRec,  // txtFollowupDate on UpdtRec
};

struct DateLeave {
    QString text;                        // the field's new text
    std::optional<CallMessage> failure;  // stop box; focus back on the field
};

// An empty text is left alone; a text the date parser reads is rewritten in
// the field's format; any other text gives the field's message.
DateLeave checkDateOnLeave(DateField field, const QString& text, const QLocale& locale = {});

// "Stats Add": true when the time-spent fields may be used on an open call.
// With "1" a screen opens them disabled for an open call; unchecking
// "Call Closed" disables and empties them whenever the setting is not "0".
inline bool statsAlwaysEnabled(const QString& statsAdd) {
    return statsAdd != QLatin1String("1");
}
inline bool statsClearedOnUncheck(const QString& statsAdd) {
    return statsAdd != QLatin1String("0");
}

// "New Open Auto Date-Time", "New Close Call Check", "New Followup Call Check":
// "0" stamps the current date and time, anything else leaves manual entry.
inline bool stampSetting(const QString& value) {
    return value == QLatin1String("0");
}

}  // namespace hv
