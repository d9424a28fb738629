/*
 * Turns the search criteria into one condition: each typed text becomes an escaped LIKE pattern
 * for its column, and the parts are joined with AND.
 */
#include "KnowledgeBaseQuery.h"

#include "data/Conditions.h"

namespace hv {

QString containsPattern(const QString& text) {
    QString out = QStringLiteral("%");
    out.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'*') {
            out += u'%';
        } else if (c == u'?') {
            out += u'_';
        } else {
            // The escape must come before the character: typed 50%* becomes %50\%%%, where only
            // the escaped percent sign is literal.
            if (c == u'%' || c == u'_' || c == QChar(kLikeEscape))
                out += QChar(kLikeEscape);
            out += c;
        }
    }
    out += u'%';
    return out;
}

Where KbQuery::where() const {
    QList<Where> parts;
    for (const KbCriterion& c : criteria)
        // Column names come from the fixed field table, never from typing.
        parts << likeCondition(QString::fromLatin1(table::KnowledgeBase), c.column,
                               containsPattern(c.text), QChar(kLikeEscape));
    return allOf(parts);
}

}  // namespace hv
