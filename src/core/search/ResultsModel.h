#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <memory>
#include <optional>

#include "calls/ServiceLevels.h"
#include "data/Database.h"

namespace hv {

// The thirteen columns of a results list, in order.
namespace resultcol {
enum {
    CallNumber,
    OpenDate,
    Caller,
    OpenedBy,
    Nature,
    Primary,
    Problem,
    Solution,
    Comments,
    Closed,
    ClosedDate,
    FollowUp,
    FollowUpBy,
    Count
};
}

// The rows of a results list: the calls of one table that a condition selects.
// A fill reads the first page of matching call numbers at once, so the first
// rows show without waiting for the rest; the whole list of numbers is read
// by a second connection on a worker thread and joins the rows shown when it
// is ready (the window never waits for it). The cells of a page of rows are
// read by number when the view first shows them, and only the last few pages
// read are kept, so a list of 100,000 long calls holds little memory. Every
// number known is a row, so the view's scroll bar and its last row are the
// whole list's as soon as the list is whole. No query stays open between reads.
//
// Sorting keeps the listed calls and orders them by the clicked column: the
// call number by number, the dates by date, the rest by their shown text
// (letter case ignored). One direction flag, ascending at first, flips on
// every heading click; ties keep call-number order.
class ResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 200;
    // True on the cells of an open call past its due time (marked only after
    // markOverdue). The call number's cell then also says so in its
    // accessible text and tool tip, so the mark is not a picture alone.
    static constexpr int OverdueRole = Qt::UserRole + 1;
    // Pages of cells kept: a few screenfuls either way of the rows in view.
    static constexpr int kCachedPages = 10;

    explicit ResultsModel(QObject* parent = nullptr);
    ~ResultsModel() override;

    // Lists the rows of table (Helvara or KnowledgeBase) that where selects:
    // in table order, or in the order of the current sort column. The cells
    // are read afresh. Throws hv::Error when the engine refuses the query; the
    // list is then empty. Returns with the first page listed; the rest follow
    // (filled() is emitted once the whole list is there).
    void fill(const Database& db, const QString& table, const Where& where);
    // The next fills mark open calls past their due time at `now` under these
    // service levels; nothing marks them when levels is empty (the
    // knowledge base, whose calls are all closed).
    void markOverdue(std::optional<sla::ServiceLevels> levels, const QDateTime& now);
    // True while the rest of the list is still being read.
    bool isFilling() const { return job_ != nullptr; }
    // Waits for the rest of the list (a sort needs every listed call).
    void waitForFill();
    // Rows whose cells are held now.
    int cachedRows() const { return int(cells_.size()); }
    // A heading click: flips the direction, makes column the sort column and
    // orders the listed rows by it. Throws hv::Error; the order is then kept.
    void sortByHeading(int column);

    int sortColumn() const { return sortColumn_; }  // -1 before the first click
    Qt::SortOrder sortOrder() const {
        return descending_ ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    // Every listed call (so far, while filling); the same as rowCount().
    int matchCount() const { return int(numbers_.size()); }
    const QVector<qint32>& callNumbers() const { return numbers_; }
    // The row's call number read back from its "Call Number" text.
    qint32 callNumberAt(int row) const;

    static QStringList headings();
    // The columns read for the cells of a row.
    static QStringList columnsRead();
    static QString callNumberText(qint32 number);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // The whole list is read (also when reading it failed).
    void filled();
    // Reading the rest of the list or the cells of a page failed (reported once per fill); the rows
    // of that page show only their call numbers.
    void readFailed(int number, const QString& message);

private:
    struct FillJob;

    QString orderBy() const;
    QVector<qint32> readNumbers(int limit = -1) const;
    void showFirstPage(QVector<qint32> numbers);
    void startFill();
    void finishFill();
    void stopFill();
    std::shared_ptr<FillJob> takeJob();
    void reportFailure(const Error& e) const;
    void loadPageOf(int row) const;

    Database db_;
    QString table_;
    Where where_;
    QVector<qint32> numbers_;
    int sortColumn_ = -1;
    bool descending_ = false;
    mutable QHash<qint32, QStringList> cells_;
    mutable QSet<qint32> overdue_;  // of the calls whose cells were read
    std::optional<sla::OverdueOpenings> overdueOpenings_;
    mutable QList<int> cachedPages_;  // oldest first
    mutable bool failed_ = false;
    std::shared_ptr<FillJob> job_;
    QTimer* poll_ = nullptr;
};

}  // namespace hv
