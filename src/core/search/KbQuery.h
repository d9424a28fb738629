#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "data/Database.h"

namespace hv {

// One "contains" test of the knowledge-base search: the column holds the text
// anywhere, "*" standing for any run of characters and "?" for any one.
struct KbCriterion {
    QString column;
    QString text;
    bool operator==(const KbCriterion&) const = default;
};

// The knowledge-base query: an AND of its criteria over table KnowledgeBase.
// Kept apart from the call query, which it never replaces.
struct KbQuery {
    QList<KbCriterion> criteria;

    bool isEmpty() const { return criteria.isEmpty(); }
    // The condition with every typed text bound, never spliced.
    Where where() const;
    bool operator==(const KbQuery&) const = default;
};

// The LIKE pattern (with kLikeEscape as its escape character) of a "contains"
// test: only "*" and "?" are wildcards; "%", "_" and the escape character
// typed by the user stand for themselves.
QString containsPattern(const QString& text);
inline constexpr char16_t kLikeEscape = u'\\';

// The entries of the field lists of the advanced search, in order; the first
// is the empty entry.
QStringList kbFieldEntries();
// The column of a field entry; empty for the empty entry or an unknown one.
QString kbFieldColumn(const QString& entry);

// One row of the advanced search as the screen shows it.
struct KbSearchRow {
    QString field;  // entry of the field list ("" when none chosen)
    QString text;
};

// What the Search button gives: a query, or a message with the control that
// gets the focus (-1: the keyword box; 0 to 3: that row's text box), or
// nothing at all (an advanced search without a field chosen).
struct KbSearchOutcome {
    std::optional<KbQuery> query;
    QString message;  // empty when there is none
    QString title;
    int focusRow = -1;
};

KbSearchOutcome quickKbSearch(const QString& keyword);
KbSearchOutcome advancedKbSearch(const QList<KbSearchRow>& rows);

}  // namespace hv
