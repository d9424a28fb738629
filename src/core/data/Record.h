#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>

namespace hv {

// One row (or a set of column values to write): columns in order, looked up by
// name without regard to letter case. A null QVariant is the engine's Null.
class Record {
public:
    Record() = default;
    Record(std::initializer_list<std::pair<QString, QVariant>> values) {
        for (const auto& [k, v] : values)
            set(k, v);
    }

    // A row read from the engine: its columns (distinct, shared by every
    // row of the read) and their values.
    Record(const QStringList& columns, QVector<QVariant>&& values)
        : columns_(columns), values_(std::move(values)) {}

    void set(const QString& column, const QVariant& value) {
        int i = indexOf(column);
        if (i < 0) {
            columns_.append(column);
            values_.append(value);
        } else {
            values_[i] = value;
        }
    }
    // A column known not to be there yet (a row read from the engine, whose
    // columns are distinct): no look-up.
    void append(const QString& column, const QVariant& value) {
        columns_.append(column);
        values_.append(value);
    }
    // The value of the i-th column (0 <= i < size()).
    void setValueAt(int i, QVariant value) { values_[i] = std::move(value); }
    void reserve(int n) {
        columns_.reserve(n);
        values_.reserve(n);
    }
    // Null (invalid QVariant) when the column is absent.
    QVariant value(const QString& column) const {
        int i = indexOf(column);
        return i < 0 ? QVariant() : values_[i];
    }
    QVariant operator[](const QString& column) const { return value(column); }
    bool contains(const QString& column) const { return indexOf(column) >= 0; }
    bool isNull(const QString& column) const { return value(column).isNull(); }
    QString text(const QString& column) const { return value(column).toString(); }

    const QStringList& columns() const { return columns_; }
    const QVector<QVariant>& values() const { return values_; }
    int size() const { return int(columns_.size()); }
    bool isEmpty() const { return columns_.isEmpty(); }

    int indexOf(const QString& column) const {
        for (int i = 0; i < columns_.size(); ++i)
            if (columns_[i].compare(column, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

private:
    QStringList columns_;
    QVector<QVariant> values_;
};

}  // namespace hv
