/*
 * Builds the column values for each kind of call write, along with the notice, message and
 * escalation request that go with saving. callRecord drives a RowBuilder, whose methods each add a
 * column or a group of columns to one Record, and takes that record out at the end. The kind of
 * write decides which groups are added and whether an empty list choice falls back on its stored
 * value. Date texts go through three conversion functions that throw when a text is unreadable, so
 * a refused form yields no record at all.
 */
#include "CallWrite.h"

#include "TimeSpent.h"
#include "base/DateText.h"
#include "base/Error.h"

namespace hv {

namespace {

// A default-constructed QString is null, which is what RowBuilder::text tests for; an empty
// literal would be written as an empty text instead.
const QString kNull;  // marks a column written as Null

// Qt tells a null string from an empty one, and a form field that was never filled is null.
// Without this step text() would write Null for it.
QString nonNull(const QString& s) {
    return s.isNull() ? QStringLiteral("") : s;
}

Error conversionError() {
    return Error(err::TypeConversion, QStringLiteral("Data type conversion error."));
}

// The closed and follow-up rules and the shared columns, in the table's order.
class RowBuilder {
public:
    RowBuilder(const CallForm& f, const QDateTime& now, const QLocale& locale)
        : f_(f), now_(now), locale_(locale) {}

    void set(const char* column, const QVariant& value) { r_.set(QLatin1String(column), value); }
    void text(const char* column, const QString& value) {
        set(column, value.isNull() ? QVariant() : QVariant(value));
    }

    void timeSpent() {
        set("Days", storedTimeValue(f_.days, locale_));
        set("Hours", storedTimeValue(f_.hours, locale_));
        set("Minutes", storedTimeValue(f_.minutes, locale_));
    }
    void received() {
        set("ReceivedTime", dateColumnValue(f_.openTime, locale_));
        set("ReceivedDate", dateColumnValue(f_.openDate, locale_));
    }
    // A closed call has one text for both columns, split here: for a call closed at 2:30 PM,
    // CompletedTime gets 14:30 on the zero date and CompletedDate gets the day at midnight. An
    // open call gets the full current moment in both, so only Resolved tells whether a call is
    // closed.
    void closedRule(bool closed) {
        set("Resolved", closed);
        if (closed) {
            set("CompletedTime", timePartValue(f_.closedDate, locale_));
            set("CompletedDate", datePartValue(f_.closedDate, locale_));
        } else {
            set("CompletedTime", now_);
            set("CompletedDate", now_);
        }
    }
    void logs() {
        text("Problem", nonNull(f_.problem));
        text("Solution", nonNull(f_.solution));
        text("Comments", nonNull(f_.comments));
    }
    // The date text is converted only for a followed-up call, so an empty follow-up date does not
    // throw when the flag is off.
    void followUpRule(bool followedUp) {
        set("FollowUp", followedUp);
        set("FollowUpDate", followedUp ? dateColumnValue(f_.followUpDate, locale_) : now_);
    }
    void escalationLabels() {
        // The combined text is a single blank when there is no escalation, hence the trim. For a
        // blank or unreadable text both columns stay absent from the record, so an update leaves
        // the row's values as they are; nothing is thrown, unlike for the other dates.
        if (!f_.escalationDateTime.trimmed().isEmpty()) {
            if (const auto when = parseDateTime(f_.escalationDateTime, locale_)) {
                set("EscalationDate", formatDateTime(when->value(), DateFormat::Date, locale_));
                set("EscalationTime", formatDateTime(when->value(), DateFormat::Time, locale_));
            }
        }
        // An empty label is written as Null here, whereas the log texts are written as empty
        // texts.
        text("EscalationBy", f_.escalatedBy.isEmpty() ? kNull : f_.escalatedBy);
        text("EscalationType", f_.escalationType.isEmpty() ? kNull : f_.escalationType);
    }

    // Moves the record out, so this must be the last call on a builder.
    Record take() { return std::move(r_); }

private:
    // The form and the locale are held by reference and must outlive the builder.
    const CallForm& f_;
    QDateTime now_;
    const QLocale& locale_;
    Record r_;
};

}  // namespace

QDateTime dateColumnValue(const QString& text, const QLocale& locale) {
    const auto parsed = parseDateTime(text, locale);
    if (!parsed)
        throw conversionError();
    return parsed->value();
}

QDateTime datePartValue(const QString& text, const QLocale& locale) {
    return QDateTime(dateColumnValue(text, locale).date(), QTime(0, 0));
}

QDateTime timePartValue(const QString& text, const QLocale& locale) {
    const QTime t = dateColumnValue(text, locale).time();
    // Only hour and minute are kept, so 14:30:45 is stored as 14:30. The fixed date is the zero
    // date that marks a value as a time alone.
    return QDateTime(QDate(1899, 12, 30), QTime(t.hour(), t.minute()));
}

Record callRecord(const CallForm& f, CallWrite kind, const QDateTime& now, const QLocale& locale) {
    RowBuilder b(f, now, locale);
    const qint64 contact = f.contactId >= 1 ? f.contactId : -1;
    const auto& s = f.stored;
    switch (kind) {
        case CallWrite::NewCall:
            // Without a contact a new row leaves ContactID out, while Modify and UpdateSave write
            // -1.
            if (f.contactId >= 1)
                b.set("ContactID", f.contactId);
            b.timeSpent();
            b.text("Caller", nonNull(f.caller));
            // The choices are written without a fallback on `stored`, because a new call has no
            // earlier row to take values from.
            b.text("ReceivedBy", nonNull(f.openedBy));
            b.text("NatureCall", nonNull(f.nature));
            b.text("NatureSubCall", nonNull(f.subNature));
            b.text("TopLevel", nonNull(f.primary));
            b.text("MiddleLevel", nonNull(f.secondary));
            b.received();
            b.closedRule(f.closed);
            b.text("CompletedBy", f.closed ? nonNull(f.closedBy) : QStringLiteral(""));
            b.set("Priority", priorityToWrite(f));
            b.logs();
            b.followUpRule(f.followUp);
            b.text("FollowUpBy", f.followUp ? nonNull(f.followUpBy) : QStringLiteral(""));
            break;
        case CallWrite::Modify:
            b.set("ContactID", contact);
            b.timeSpent();
            b.text("Caller", nonNull(f.caller));
            b.text("ReceivedBy", nonNull(chosenOrStored(f.openedBy, s.openedBy)));
            b.text("NatureCall", nonNull(chosenOrStored(f.nature, s.nature)));
            b.text("NatureSubCall", nonNull(chosenOrStored(f.subNature, s.subNature)));
            b.text("TopLevel", nonNull(chosenOrStored(f.primary, s.primary)));
            b.text("MiddleLevel", nonNull(chosenOrStored(f.secondary, s.secondary)));
            b.received();
            b.closedRule(f.closed);
            // Saving an open call here empties CompletedBy, so reopening a call on this path also
            // clears its closer.
            b.text("CompletedBy",
                   f.closed ? nonNull(chosenOrStored(f.closedBy, s.closedBy)) : QStringLiteral(""));
            b.set("Priority", priorityToWrite(f));
            b.logs();
            b.text("EscalationNote", nonNull(f.notes));
            b.followUpRule(f.followUp);
            b.text("FollowUpBy", f.followUp ? nonNull(chosenOrStored(f.followUpBy, s.followUpBy))
                                            : QStringLiteral(""));
            break;
        case CallWrite::UpdateSave:
            b.set("ContactID", contact);
            b.timeSpent();
            b.closedRule(f.closed);
            // For an open call the column is left out, so unlike with Modify the row keeps the
            // closer it has.
            if (f.closed)
                b.text("CompletedBy", nonNull(chosenOrStored(f.closedBy, s.closedBy)));
            b.set("Priority", priorityToWrite(f));
            b.logs();
            b.text("EscalationNote", nonNull(f.notes));
            b.escalationLabels();
            b.followUpRule(f.followUp);
            b.text("FollowUpBy", f.followUp ? nonNull(chosenOrStored(f.followUpBy, s.followUpBy))
                                            : QStringLiteral(""));
            break;
        case CallWrite::UpdateBeforeEscalation:
            b.timeSpent();
            // The form's own flags are ignored: before an escalation the call is written as open
            // and without follow-up, whatever the boxes show. Both rules then fill their date
            // columns with the current moment, so no date text of the form can cause a refusal
            // here.
            b.closedRule(false);
            b.set("Priority", priorityToWrite(f));
            b.logs();
            b.text("EscalationNote", nonNull(f.notes));
            b.escalationLabels();
            b.followUpRule(false);
            // This takes the list's choice alone, without the stored user, and writes it although
            // FollowUp is false.
            b.text("FollowUpBy", nonNull(f.followUpBy));
            break;
    }
    return b.take();
}

QString savedCallNotice(qint64 callNumber) {
    return QStringLiteral("Call %1 saved.").arg(formatCallNumber(callNumber));
}

CallMessage noCurrentRecordMessage() {
    return {QStringLiteral("No Current Record"),
            QStringLiteral("The record you were modifying can not be accessed. Possible cause of "
                           "this is it has already been deleted by another user."),
            {},
            BoxKind::QuestionIcon};
}

EscalationRequest newCallEscalationRequest(const CallForm& form, qint64 callNumber,
                                           const QLocale& locale) {
    EscalationRequest r;
    // The plain number is used here: call 123 gives "123", while savedCallNotice shows it as
    // 00123.
    r.callNumber = QString::number(callNumber);
    r.caller = form.caller;
    r.problem = form.problem;
    r.notes = QString();
    r.callDate = reformatOrKeep(form.openDate, DateFormat::Date, locale) + QLatin1Char(' ') +
                 reformatOrKeep(form.openTime, DateFormat::Time, locale);
    return r;
}

}  // namespace hv
