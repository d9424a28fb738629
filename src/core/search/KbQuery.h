#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "app/KnowledgeBaseQuery.h"

namespace hv {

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
