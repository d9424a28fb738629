#pragma once

#include "data/Record.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace hv::reports {

// The fields of one row as a formula sees them: {Table.Field}, letter case
// ignored. Values are what the database gives (stored dates as text).
class FormulaRecord {
public:
    void set(const QString& table, const QString& field, const QVariant& value) {
        fields_.insert(key(table, field), value);
    }
    // A field's value in place, for a reader that fills the same fields
    // row after row (the place stays while no other field is added).
    QVariant& at(const QString& table, const QString& field) { return fields_[key(table, field)]; }
    // A row of a table, its columns as {table.column}.
    static FormulaRecord fromRow(const QString& table, const Record& row) {
        FormulaRecord r;
        for (int i = 0; i < row.size(); ++i)
            r.set(table, row.columns()[i], row.values()[i]);
        return r;
    }
    std::optional<QVariant> value(const QString& table, const QString& field) const {
        return value(key(table, field));
    }
    // By a key made once (a formula's field asks for every call).
    std::optional<QVariant> value(const QString& fieldKey) const {
        const auto it = fields_.constFind(fieldKey);
        if (it == fields_.constEnd())
            return std::nullopt;
        return *it;
    }
    static QString key(const QString& table, const QString& field) {
        return table.toCaseFolded() + QLatin1Char('.') + field.toCaseFolded();
    }

private:
    QHash<QString, QVariant> fields_;
};

}  // namespace hv::reports
