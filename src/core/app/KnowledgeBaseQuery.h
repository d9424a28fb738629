#pragma once

#include <QList>
#include <QString>

#include "data/Database.h"

namespace hv {

// The knowledge-base query is program state (AppContext keeps the current
// one), so it sits with it; the search screens build it.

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

}  // namespace hv
