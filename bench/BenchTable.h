#pragma once
// The table both benchmarks print and write: each operation timed through
// the program and asked of the engine directly, best of a few runs.
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <functional>

#include "search/ResultsModel.h"

namespace hv::bench {

struct Row {
    QString operation;
    qint64 rows = 0;
    double hvMs = 0, rawMs = 0;
    QString note;
};

// Best of `reps` runs of fn, in milliseconds; rows is what the last run gave.
// between runs untimed before each run.
inline double best(int reps, const std::function<qint64()>& fn, qint64* rows,
                   const std::function<void()>& between = {}) {
    double out = 1e300;
    for (int i = 0; i < reps; ++i) {
        if (between)
            between();
        QElapsedTimer t;
        t.start();
        *rows = fn();
        out = std::min(out, t.nsecsElapsed() / 1e6);
    }
    return out;
}

// What a view does to show its first screenful: every cell of 30 rows.
inline void readFirstRows(const QAbstractItemModel& m) {
    for (int r = 0; r < std::min(30, m.rowCount()); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            (void)m.data(m.index(r, c));
}

struct BenchTable {
    QList<Row> table;
    int reps = 3;
    int shortReps = 30;       // runs of an operation under 1 ms (0: no more)
    QRegularExpression only;  // --only: the rows whose operation it finds (all when empty)

    void add(const QString& name, const std::function<qint64()>& hv,
             const std::function<qint64()>& rawFn, int n = -1, int per = 1,
             const std::function<void()>& between = {}) {
        if (!only.pattern().isEmpty() && !only.match(name).hasMatch())
            return;
        Row r{name, 0, 0, 0, {}};
        qint64 rawRows = 0;
        r.hvMs = best(n < 0 ? reps : n, hv, &r.rows, between) / per;
        r.rawMs = best(n < 0 ? reps : n, rawFn, &rawRows) / per;
        // Under a millisecond, a best of three is mostly the machine's
        // noise: both sides get more runs.
        if (n < 0 && shortReps > 0 && std::min(r.hvMs, r.rawMs) * per < 1) {
            r.hvMs = std::min(r.hvMs, best(shortReps, hv, &r.rows, between) / per);
            r.rawMs = std::min(r.rawMs, best(shortReps, rawFn, &rawRows) / per);
        }
        if (rawRows != r.rows)
            r.note = QStringLiteral("raw found %1").arg(rawRows);
        table << r;
        print(r);
    }
    static void print(const Row& r) {
        QTextStream out(stdout);
        out << qSetFieldWidth(52) << Qt::left << r.operation << qSetFieldWidth(9) << Qt::right
            << r.rows << qSetFieldWidth(12) << QString::number(r.hvMs, 'f', 2)
            << QString::number(r.rawMs, 'f', 2) << qSetFieldWidth(8)
            << (r.rawMs > 0 ? QString::number(r.hvMs / r.rawMs, 'f', 2) : QStringLiteral("-"))
            << qSetFieldWidth(0) << "  " << r.note << Qt::endl;
    }
    // The table as CSV; rawColumn names the raw side's column.
    bool writeCsv(const QString& path, const char* rawColumn) const {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QTextStream out(&f);
        out << "operation,rows,helvara_ms," << rawColumn << ",ratio,note\n";
        for (const Row& r : table)
            out << '"' << QString(r.operation).replace(u'"', QStringLiteral("\"\"")) << "\","
                << r.rows << ',' << r.hvMs << ',' << r.rawMs << ','
                << (r.rawMs > 0 ? r.hvMs / r.rawMs : 0) << ",\"" << r.note << "\"\n";
        return true;
    }
};

}  // namespace hv::bench
