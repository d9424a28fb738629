#include "ResultsModel.h"

#include <algorithm>

#include "calls/DateText.h"

namespace hv {

namespace {

const QString kRecordId = QStringLiteral("RecordID");

// The column each list column shows (after the call number).
const char* const kColumns[resultcol::Count] = {
    "RecordID", "ReceivedDate", "Caller",   "ReceivedBy",    "NatureCall", "TopLevel",  "Problem",
    "Solution", "Comments",     "Resolved", "CompletedDate", "FollowUp",   "FollowUpBy"};

QString column(int c) {
    return QString::fromLatin1(kColumns[c]);
}

QString dateCell(const QVariant& value) {
    const QDateTime d = Database::toDateTime(value);
    return d.isValid() ? formatDateTime(d, DateFormat::Date) + u' ' : QStringLiteral(" ");
}

QString flagCell(const QVariant& value) {
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

}  // namespace

ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

QStringList ResultsModel::headings() {
    return {QStringLiteral("Call Number"),    QStringLiteral("Open Date"),
            QStringLiteral("Caller"),         QStringLiteral("Opened By"),
            QStringLiteral("Nature of Call"), QStringLiteral("Primary Location"),
            QStringLiteral("Problem"),        QStringLiteral("Solution"),
            QStringLiteral("Comments"),       QStringLiteral("Closed"),
            QStringLiteral("Closed Date"),    QStringLiteral("Follow-up Req."),
            QStringLiteral("Follow-up By")};
}

QStringList ResultsModel::columnsRead() {
    QStringList out;
    for (int c = 0; c < resultcol::Count; ++c)
        out << column(c);
    return out;
}

QString ResultsModel::callNumberText(qint32 number) {
    return QStringLiteral("%1").arg(number, 7, 10, QLatin1Char('0'));
}

QStringList ResultsModel::rowTexts(const Record& row) {
    QStringList out;
    for (int c = 0; c < resultcol::Count; ++c) {
        const QVariant v = row.value(column(c));
        switch (c) {
            case resultcol::CallNumber:
                out << callNumberText(v.toInt());
                break;
            case resultcol::OpenDate:
            case resultcol::ClosedDate:
                out << dateCell(v);
                break;
            case resultcol::Closed:
            case resultcol::FollowUp:
                out << flagCell(v);
                break;
            default:
                out << v.toString() + u' ';
        }
    }
    return out;
}

QString ResultsModel::orderBy() const {
    if (sortColumn_ < 0)
        return {};  // table order
    const QString direction = descending_ ? QStringLiteral(" DESC") : QString();
    // Dates are stored in an order-preserving form, so the column orders by
    // date; texts use their column's letter-case-blind collation.
    return QStringLiteral("\"%1\"%2, \"%3\"").arg(column(sortColumn_), direction, kRecordId);
}

QVector<qint32> ResultsModel::readNumbers() const {
    QVector<qint32> out;
    const QList<qint64> numbers = db_.numbers({table_, where_, orderBy(), {kRecordId}});
    out.reserve(numbers.size());
    for (qint64 n : numbers)
        out << qint32(n);
    return out;
}

void ResultsModel::showFirstPage(QVector<qint32> numbers) {
    beginResetModel();
    numbers_ = std::move(numbers);
    shown_ = std::min<int>(kPageSize, int(numbers_.size()));
    endResetModel();
}

void ResultsModel::fill(const Database& db, const QString& table, const Where& where) {
    db_ = db;
    table_ = table;
    where_ = where;
    cells_.clear();
    failed_ = false;
    showFirstPage({});
    showFirstPage(readNumbers());
}

void ResultsModel::sortByHeading(int sortColumn) {
    if (sortColumn < 0 || sortColumn >= resultcol::Count)
        return;
    descending_ = !descending_;
    sortColumn_ = sortColumn;
    QVector<qint32> ordered = numbers_;
    if (sortColumn == resultcol::CallNumber) {
        // The numbers are at hand: no need to ask the engine.
        if (descending_)
            std::stable_sort(ordered.begin(), ordered.end(), std::greater<qint32>());
        else
            std::stable_sort(ordered.begin(), ordered.end());
    } else {
        // The same condition in the new order, kept to the calls listed now:
        // a sort never adds calls. Calls gone since (deleted, or no longer
        // matching) keep their relative order at the end.
        QHash<qint32, int> listed;
        for (qint32 n : std::as_const(numbers_))
            ++listed[n];
        ordered.clear();
        ordered.reserve(numbers_.size());
        for (qint32 n : readNumbers()) {
            auto it = listed.find(n);
            if (it == listed.end() || it.value() == 0)
                continue;
            --it.value();
            ordered << n;
        }
        for (qint32 n : std::as_const(numbers_)) {
            auto it = listed.find(n);
            if (it != listed.end() && it.value() > 0) {
                --it.value();
                ordered << n;
            }
        }
    }
    showFirstPage(std::move(ordered));
}

qint32 ResultsModel::callNumberAt(int row) const {
    if (row < 0 || row >= shown_)
        return 0;
    return data(index(row, resultcol::CallNumber)).toString().toInt();
}

void ResultsModel::loadPageOf(int row) const {
    const int first = row - row % kPageSize;
    const int last = std::min<int>(first + kPageSize, int(numbers_.size()));
    QVariantList wanted;
    QStringList marks;
    for (int i = first; i < last; ++i)
        if (!cells_.contains(numbers_[i]) && !wanted.contains(numbers_[i])) {
            wanted << numbers_[i];
            marks << QStringLiteral("?");
        }
    if (wanted.isEmpty())
        return;
    try {
        const Where byNumber{QStringLiteral("\"%1\" IN (%2)").arg(kRecordId, marks.join(u',')),
                             wanted};
        for (const Record& r : db_.select({table_, byNumber, {}, columnsRead()}))
            cells_.insert(r.value(kRecordId).toInt(), rowTexts(r));
    } catch (const Error& e) {
        if (!failed_) {
            failed_ = true;
            // Reported after painting: a box must not open inside it.
            QMetaObject::invokeMethod(
                const_cast<ResultsModel*>(this),
                [self = const_cast<ResultsModel*>(this), e] {
                    emit self->readFailed(e.number(), e.message());
                },
                Qt::QueuedConnection);
        }
    }
    // A call deleted since the fill (or a failed read) shows only its number.
    for (const QVariant& n : std::as_const(wanted))
        if (!cells_.contains(n.toInt())) {
            QStringList blank(resultcol::Count, QString());
            blank[resultcol::CallNumber] = callNumberText(n.toInt());
            cells_.insert(n.toInt(), blank);
        }
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : resultcol::Count;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_ || role != Qt::DisplayRole)
        return {};
    const qint32 number = numbers_[index.row()];
    if (index.column() == resultcol::CallNumber)
        return callNumberText(number);
    auto it = cells_.constFind(number);
    if (it == cells_.constEnd()) {
        loadPageOf(index.row());
        it = cells_.constFind(number);
    }
    return it.value().value(index.column());
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < resultcol::Count)
        return headings()[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ResultsModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && shown_ < numbers_.size();
}

void ResultsModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    const int more = std::min<int>(kPageSize, int(numbers_.size()) - shown_);
    beginInsertRows({}, shown_, shown_ + more - 1);
    shown_ += more;
    endInsertRows();
}

}  // namespace hv
