/*
 * Turns a stored row into the form that the call screens work on, and limits the priority to the
 * codes a write may store. The row is read through two small helpers, one for texts and one for
 * dates, which leave a field at its default when the column gives no value. List values are also
 * copied into `stored`, so that a later write can fall back on them. The closing and follow-up
 * details are read only when their flag is set.
 */
#include "CallForm.h"

#include "base/DateText.h"

namespace hv {

int priorityToWrite(const CallForm& form) {
    // The optional is tested first because reading an empty one is undefined. No priority, -1 and
    // 3 all give 0.
    return form.priority && *form.priority >= 0 && *form.priority <= 2 ? *form.priority : 0;
}

CallForm callFormFromRecord(const Record& row) {
    CallForm f;
    auto text = [&](const char* column, QString& field) {
        const QVariant v = row.value(QLatin1String(column));
        if (!v.isNull())
            field = v.toString();
    };
    auto date = [&](const char* column, DateFormat format, QString& field) {
        if (auto d = dateValue(row.value(QLatin1String(column))))
            field = formatDateTime(*d, format);
    };

    f.callNumber = row.value(QStringLiteral("RecordID")).toLongLong();
    const QVariant contact = row.value(QStringLiteral("ContactID"));
    // Null, 0 and negative numbers all become -1, the form's single mark for no contact.
    f.contactId = !contact.isNull() && contact.toLongLong() >= 1 ? contact.toLongLong() : -1;
    text("Caller", f.caller);
    date("ReceivedDate", DateFormat::Date, f.openDate);
    date("ReceivedTime", DateFormat::Time, f.openTime);
    text("ReceivedBy", f.openedBy);
    text("NatureCall", f.nature);
    text("NatureSubCall", f.subNature);
    text("TopLevel", f.primary);
    text("MiddleLevel", f.secondary);
    f.stored.openedBy = f.openedBy;
    f.stored.nature = f.nature;
    f.stored.subNature = f.subNature;
    f.stored.primary = f.primary;
    f.stored.secondary = f.secondary;
    // Without this test a Null would pass through toInt as 0 instead of leaving the form's
    // default.
    if (!row.isNull(QStringLiteral("Priority")))
        f.priority = row.value(QStringLiteral("Priority")).toInt();

    text("Problem", f.problem);
    text("Solution", f.solution);
    text("Comments", f.comments);
    text("EscalationNote", f.notes);
    text("EscalationBy", f.escalatedBy);
    text("EscalationTo", f.escalatedTo);
    text("EscalationType", f.escalationType);
    f.escalationDateTime = combinedDateTime(row.value(QStringLiteral("EscalationDate")),
                                            row.value(QStringLiteral("EscalationTime")));

    f.closed = row.value(QStringLiteral("Resolved")).toBool();
    // callRecord fills the completed date and time of an open call with the moment of writing, so
    // reading them without this test would show a closing date on a call that is still open.
    if (f.closed) {
        text("CompletedBy", f.closedBy);
        f.stored.closedBy = f.closedBy;
        f.closedDate = combinedDateTime(row.value(QStringLiteral("CompletedDate")),
                                        row.value(QStringLiteral("CompletedTime")));
    }
    f.followUp = row.value(QStringLiteral("FollowUp")).toBool();
    if (f.followUp) {
        text("FollowUpBy", f.followUpBy);
        f.stored.followUpBy = f.followUpBy;
        if (auto d = dateValue(row.value(QStringLiteral("FollowUpDate"))))
            f.followUpDate = generalDateTime(*d);
    }
    text("Days", f.days);
    text("Hours", f.hours);
    text("Minutes", f.minutes);
    return f;
}

}  // namespace hv
