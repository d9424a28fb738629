#include "ResultsModel.h"

#include <QHash>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "base/DateText.h"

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

// The columns read, by place: those shown, then what the due time needs.
enum { kPriority = resultcol::Count, kReceivedTime };

QString dateCell(const RowCells& row, int c) {
    const QDate day = row.dayAndTime(c).first;
    return day.isValid() ? formatDateTime(day, QTime(), DateFormat::Date) + u' '
                         : QStringLiteral(" ");
}

// The cells of one row: "0000042", dates as "mmm d, yyyy", flags as
// "True"/"False", every other value followed by one blank.
QStringList rowTexts(const RowCells& row) {
    QStringList out;
    out.reserve(resultcol::Count);
    for (int c = 0; c < resultcol::Count; ++c) {
        switch (c) {
            case resultcol::CallNumber:
                out << ResultsModel::callNumberText(qint32(row.number(c)));
                break;
            case resultcol::OpenDate:
            case resultcol::ClosedDate:
                out << dateCell(row, c);
                break;
            case resultcol::Closed:
            case resultcol::FollowUp:
                out << (row.number(c) != 0 ? QStringLiteral("True") : QStringLiteral("False"));
                break;
            default:
                out << row.text(c) + u' ';
        }
    }
    return out;
}

}  // namespace

// The rest of a list, read on a worker thread through a connection of its own.
struct ResultsModel::FillJob {
    Database::NumbersQuery query;
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    QVector<qint32> numbers;
    std::optional<Error> error;

    void run() {
        QVector<qint32> out;
        std::optional<Error> failure;
        if (!cancelled) {
            try {
                const QList<qint64> read = Database::numbers(query);
                out.reserve(read.size());
                for (qint64 n : read)
                    out << qint32(n);
            } catch (const Error& e) {
                failure = e;
            } catch (const std::exception& e) {
                failure = Error(err::Unexpected, QString::fromLocal8Bit(e.what()));
            }
        }
        {
            std::lock_guard lock(mutex);
            numbers = std::move(out);
            error = std::move(failure);
            done = true;
        }
        ready.notify_all();
    }
    bool isDone() {
        std::lock_guard lock(mutex);
        return done;
    }
};

ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

ResultsModel::~ResultsModel() {
    stopFill();
}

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
    // Not shown, but needed for the due time.
    out << QStringLiteral("Priority") << QStringLiteral("ReceivedTime");
    return out;
}

void ResultsModel::markOverdue(std::optional<sla::ServiceLevels> levels, const QDateTime& now) {
    // Worked out once here: each row read then costs a comparison.
    overdueOpenings_.reset();
    if (levels)
        overdueOpenings_ = sla::overdueOpenings(*levels, now);
}

QString ResultsModel::callNumberText(qint32 number) {
    return QStringLiteral("%1").arg(number, 7, 10, QLatin1Char('0'));
}

QString ResultsModel::orderBy() const {
    if (sortColumn_ < 0)
        return {};  // table order
    const QString direction = descending_ ? QStringLiteral(" DESC") : QString();
    // Dates are stored in an order-preserving form, so the column orders by
    // date; texts use their column's letter-case-blind collation. Ties follow
    // the same direction, so a descending list is the ascending one reversed
    // and the engine walks the column's index backwards instead of sorting.
    return QStringLiteral("\"%1\"%2, \"%3\"%2").arg(column(sortColumn_), direction, kRecordId);
}

QVector<qint32> ResultsModel::readNumbers(int limit) const {
    QVector<qint32> out;
    const QList<qint64> numbers = db_.numbers({table_, where_, orderBy(), {kRecordId}, limit});
    out.reserve(numbers.size());
    for (qint64 n : numbers)
        out << qint32(n);
    return out;
}

void ResultsModel::showFirstPage(QVector<qint32> numbers) {
    beginResetModel();
    numbers_ = std::move(numbers);
    cells_.clear();
    overdue_.clear();
    cachedPages_.clear();
    endResetModel();
}

void ResultsModel::fill(const Database& db, const QString& table, const Where& where) {
    stopFill();
    db_ = db;
    table_ = table;
    where_ = where;
    failed_ = false;
    showFirstPage({});
    if (db_.firstRowsFromWholeList()) {
        // The server sends a statement's whole answer at once, so a worker
        // would show the first page no sooner: read here, with no hand-over.
        showFirstPage(readNumbers());
        return;
    }
    // When the engine sorts every match to find the first page, or walks the
    // table for it where the list takes seeks, the whole list costs no more
    // than that page: it is read at once.
    if (orderBy().isEmpty() &&
        db_.sortsBeforeFirstRow({table_, where_, {}, {kRecordId}, kPageSize})) {
        showFirstPage(readNumbers());
        return;
    }
    // A short list is whole in its first page; for a longer one the worker
    // reads the whole list while the first page is on the screen.
    QVector<qint32> first = readNumbers(kPageSize);
    const bool more = first.size() == kPageSize;
    showFirstPage(std::move(first));
    if (more)
        startFill();
}

std::shared_ptr<ResultsModel::FillJob> ResultsModel::takeJob() {
    std::shared_ptr<FillJob> job = std::move(job_);
    job_.reset();
    if (poll_)
        poll_->stop();
    return job;
}

void ResultsModel::startFill() {
    auto job = std::make_shared<FillJob>();
    job->query = db_.numbersQuery({table_, where_, orderBy(), {kRecordId}});
    job_ = job;
    QThreadPool::globalInstance()->start([job] { job->run(); });
    if (!poll_) {
        poll_ = new QTimer(this);
        poll_->setInterval(15);
        connect(poll_, &QTimer::timeout, this, [this] {
            if (job_ && job_->isDone())
                finishFill();
        });
    }
    poll_->start();
}

void ResultsModel::waitForFill() {
    if (!job_)
        return;
    {
        std::unique_lock lock(job_->mutex);
        job_->ready.wait(lock, [this] { return job_->done; });
    }
    finishFill();
}

void ResultsModel::stopFill() {
    if (poll_)
        poll_->stop();
    if (job_)
        job_->cancelled = true;  // the worker drops what it reads
    job_.reset();
}

void ResultsModel::finishFill() {
    const std::shared_ptr<FillJob> job = takeJob();
    if (job->error) {
        reportFailure(*job->error);
    } else {
        QVector<qint32> all = std::move(job->numbers);
        const bool sameStart = all.size() >= numbers_.size() &&
                               std::equal(numbers_.cbegin(), numbers_.cend(), all.cbegin());
        if (!sameStart) {
            // Another workstation changed the calls in between: the rows
            // listed stay where they are, the others follow.
            const QSet<qint32> listed(numbers_.cbegin(), numbers_.cend());
            QVector<qint32> merged = numbers_;
            for (qint32 n : std::as_const(all))
                if (!listed.contains(n))
                    merged << n;
            all = std::move(merged);
        }
        // The rows shown stay as they are; the rest join them at once, so
        // the scroll bar covers the whole list from now on.
        if (all.size() > numbers_.size()) {
            beginInsertRows({}, int(numbers_.size()), int(all.size()) - 1);
            numbers_ = std::move(all);
            endInsertRows();
        }
    }
    emit filled();
}

namespace {

// How often each call number is listed. Call numbers are nearly always dense
// (a counter), so a table by number does it without hashing; sparse numbers
// fall back to a hash.
class ListedCounts {
public:
    explicit ListedCounts(const QVector<qint32>& numbers) {
        qint64 low = 0, high = -1;
        if (!numbers.isEmpty()) {
            const auto [lo, hi] = std::minmax_element(numbers.begin(), numbers.end());
            low = *lo;
            high = *hi;
        }
        dense_ = high - low < 4 * qint64(numbers.size()) + 4096;
        if (dense_) {
            low_ = low;
            table_.assign(size_t(std::max<qint64>(0, high - low + 1)), 0);
            for (qint32 n : numbers)
                ++table_[size_t(n - low_)];
        } else {
            for (qint32 n : numbers)
                ++hash_[n];
        }
    }
    // True (and one fewer left) when n is listed and not yet taken.
    bool take(qint32 n) {
        if (dense_) {
            const qint64 i = qint64(n) - low_;
            if (i < 0 || i >= qint64(table_.size()) || table_[size_t(i)] == 0)
                return false;
            --table_[size_t(i)];
            return true;
        }
        auto it = hash_.find(n);
        if (it == hash_.end() || it.value() == 0)
            return false;
        --it.value();
        return true;
    }

private:
    bool dense_ = true;
    qint64 low_ = 0;
    std::vector<int> table_;
    QHash<qint32, int> hash_;
};

}  // namespace

void ResultsModel::sortByHeading(int sortColumn) {
    if (sortColumn < 0 || sortColumn >= resultcol::Count)
        return;
    waitForFill();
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
        ListedCounts listed(numbers_);
        ordered.clear();
        ordered.reserve(numbers_.size());
        for (qint32 n : readNumbers())
            if (listed.take(n))
                ordered << n;
        for (qint32 n : std::as_const(numbers_))
            if (listed.take(n))
                ordered << n;
    }
    showFirstPage(std::move(ordered));
}

qint32 ResultsModel::callNumberAt(int row) const {
    if (row < 0 || row >= numbers_.size())
        return 0;
    return data(index(row, resultcol::CallNumber)).toString().toInt();
}

void ResultsModel::reportFailure(const Error& e) const {
    if (failed_)
        return;
    failed_ = true;
    // Reported after painting: a box must not open inside it.
    QMetaObject::invokeMethod(
        const_cast<ResultsModel*>(this),
        [self = const_cast<ResultsModel*>(this), e] {
            emit self->readFailed(e.number(), e.message());
        },
        Qt::QueuedConnection);
}

void ResultsModel::loadPageOf(int row) const {
    const int page = row / kPageSize;
    const int first = page * kPageSize;
    const int last = std::min<int>(first + kPageSize, int(numbers_.size()));
    QVariantList wanted;
    QSet<qint32> asked;
    QStringList marks;
    for (int i = first; i < last; ++i)
        if (!cells_.contains(numbers_[i]) && !asked.contains(numbers_[i])) {
            asked.insert(numbers_[i]);
            wanted << numbers_[i];
            marks << QStringLiteral("?");
        }
    if (wanted.isEmpty())
        return;
    try {
        const Where byNumber{QStringLiteral("\"%1\" IN (%2)").arg(kRecordId, marks.join(u',')),
                             wanted};
        // Read by place, with no record per row: a page is 200 rows.
        db_.forEachRowCells({table_, byNumber, {}, columnsRead()}, [&](const RowCells& r) {
            const qint32 number = qint32(r.number(resultcol::CallNumber));
            cells_.insert(number, rowTexts(r));
            if (overdueOpenings_ && r.number(resultcol::Closed) == 0) {
                const QDate day = r.dayAndTime(resultcol::OpenDate).first;
                const QTime time = r.dayAndTime(kReceivedTime).second;
                if (day.isValid() && time.isValid() &&
                    overdueOpenings_->isOverdue(int(r.number(kPriority)), QDateTime(day, time)))
                    overdue_.insert(number);
                else
                    overdue_.remove(number);
            } else {
                overdue_.remove(number);
            }
        });
    } catch (const Error& e) {
        reportFailure(e);
    }
    // A call deleted since the fill (or a failed read) shows only its number.
    for (const QVariant& n : std::as_const(wanted))
        if (!cells_.contains(n.toInt())) {
            QStringList blank(resultcol::Count, QString());
            blank[resultcol::CallNumber] = callNumberText(n.toInt());
            cells_.insert(n.toInt(), blank);
        }
    // Only the pages read last are kept.
    cachedPages_.removeAll(page);
    cachedPages_ << page;
    while (cachedPages_.size() > kCachedPages) {
        const int old = cachedPages_.takeFirst() * kPageSize;
        for (int i = old; i < std::min<int>(old + kPageSize, int(numbers_.size())); ++i)
            cells_.remove(numbers_[i]);
    }
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(numbers_.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : resultcol::Count;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= numbers_.size())
        return {};
    const bool overdueRole =
        role == OverdueRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole;
    if (role != Qt::DisplayRole && !overdueRole)
        return {};
    const qint32 number = numbers_[index.row()];
    if (role == Qt::DisplayRole && index.column() == resultcol::CallNumber)
        return callNumberText(number);  // known without reading the row
    if (!cells_.contains(number))
        loadPageOf(index.row());
    if (overdueRole) {
        const bool late = overdue_.contains(number);
        if (role == OverdueRole)
            return late;
        if (!late || index.column() != resultcol::CallNumber)
            return {};
        return role == Qt::ToolTipRole ? QStringLiteral("Overdue: open past its due time")
                                       : callNumberText(number) + QStringLiteral(", overdue");
    }
    return cells_.value(number).value(index.column());
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < resultcol::Count)
        return headings()[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace hv
