#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

#include "CallCondition.h"
#include "base/WindowSystem.h"

namespace hv {

// An expected problem of a search, shown in a box with an OK button.
struct SearchMessage {
    QString text;
    QString title;
    BoxKind kind = BoxKind::QuestionIcon;

    bool operator==(const SearchMessage&) const = default;
};

// A field a search can compare.
struct SearchField {
    const char* caption;
    const char* column;  // nullptr: the empty entry, which means no field
    FieldKind kind;
};

// The quick-find fields in option order (optField(0) to optField(7)).
inline constexpr SearchField kQuickFindFields[] = {
    {"Call Number", "RecordID", FieldKind::Number},
    {"Caller", "Caller", FieldKind::Text},
    {"Date Received", "ReceivedDate", FieldKind::Date},
    {"Received By", "ReceivedBy", FieldKind::Text},
    {"Nature of Call", "NatureCall", FieldKind::Text},
    {"Primary Location", "TopLevel", FieldKind::Text},
    {"Solution", "Solution", FieldKind::Text},
    {"Problem", "Problem", FieldKind::Text},
};

// The entries of every advanced field list, in list order.
inline constexpr SearchField kAdvancedFields[] = {
    {"", nullptr, FieldKind::Text},
    {"Open Date", "ReceivedDate", FieldKind::Date},
    {"Open Time", "ReceivedTime", FieldKind::Time},
    {"Opened By", "ReceivedBy", FieldKind::Text},
    {"Caller", "Caller", FieldKind::Text},
    {"Nature of Call", "NatureCall", FieldKind::Text},
    {"Sub-Nature of Call", "NatureSubCall", FieldKind::Text},
    {"Primary Location", "TopLevel", FieldKind::Text},
    {"Secondary Location", "MiddleLevel", FieldKind::Text},
    {"Problem", "Problem", FieldKind::Text},
    {"Solution", "Solution", FieldKind::Text},
    {"Comments", "Comments", FieldKind::Text},
    {"Completed Date", "CompletedDate", FieldKind::Date},
    {"Compteted Time", "CompletedTime", FieldKind::Time},
    {"Follow-Up By", "FollowUpBy", FieldKind::Text},
    {"Escalated By", "EscalationBy", FieldKind::Text},
    {"Escalated To", "EscalationTo", FieldKind::Text},
    {"Escalation Date", "EscalationDate", FieldKind::DateText},
    {"Escalation Note", "EscalationNote", FieldKind::Text},
};

inline constexpr int kAdvancedRows = 7;

QStringList advancedFieldEntries();
// "", "=", "<", ">", "<>", "LIKE".
QStringList operatorEntries();

// The caption of the search screen for a mode word ("MODIFY", ...); empty
// for a word that is none of the four.
QString searchCaption(const QString& mode);

// What a search built: a condition, or the message that stopped it, or
// neither (an advanced search with no row filled).
struct QuickFindResult {
    std::optional<CallCondition> condition;
    std::optional<SearchMessage> message;
    std::optional<QString> rewritten;  // the new text of txtQuickSearch
    bool focusText = false;            // the focus goes into txtQuickSearch
};

// Quick find on the field at index (optField) with the typed text.
QuickFindResult quickFind(int field, const QString& text, const QLocale& locale = {});

// The specialized selections: 0 "Follow-up Required", 1 "Open Calls".
CallCondition specializedQuery(int option);

// One criteria row of the advanced tab, as its controls show it.
struct AdvancedRow {
    QString field;
    QString op;
    QString value;
};

struct AdvancedResult {
    std::optional<CallCondition> condition;
    std::optional<SearchMessage> message;
    // The row the message is about and what the screen does with its value
    // box: focus it, and select its whole text.
    int row = -1;
    bool focusValue = false;
    bool selectValue = false;
    // Rewritten value boxes (row, text); they stay rewritten also when a
    // later row fails.
    QList<std::pair<int, QString>> rewrites;
};

AdvancedResult advancedQuery(const QList<AdvancedRow>& rows, const QLocale& locale = {});

}  // namespace hv
