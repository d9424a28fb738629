/*
 * Presents one call's history to Qt views as a table without child rows. load() swaps the whole
 * list inside a model reset, and data() then formats cells from that list on request, leaving the
 * database alone until the next load().
 */
#include "HistoryModel.h"

#include "HistoryRules.h"
#include "base/DateText.h"

namespace hv {

void HistoryModel::load(const Database& calls, qint64 callNumber) {
    beginResetModel();
    // readCallHistory() rather than callHistory(), because opening entries are stored without
    // changes and get their values only there.
    entries_ = readCallHistory(calls, callNumber);
    endResetModel();
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(entries_.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole)
        return {};
    const HistoryEntry& e = entries_[index.row()];
    switch (index.column()) {
        case When:
            return formatDateTime(e.when, DateFormat::Date) + QLatin1Char(' ') +
                   formatDateTime(e.when, DateFormat::Time);
        case Who:
            return e.who;
        case What:
            return e.action;
        case Changes:
            return shownChanges(e.changes);
        default:
            return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Must stay in the order of the Column enum, whose ColumnCount bounds the index below.
    static const char* const headings[] = {"When", "Who", "What", "Changes"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(headings[section])
                                                 : QVariant();
}

}  // namespace hv
