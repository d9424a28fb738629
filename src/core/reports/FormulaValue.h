#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <variant>

namespace hv::reports {

// A value of the selection-formula language. Null stands for an empty field.
struct FormulaValue {
    std::variant<std::monostate, double, QString, bool, QDate, QDateTime> value;

    static FormulaValue null() { return {}; }
    static FormulaValue number(double n) { return {n}; }
    static FormulaValue text(QString s) { return {std::move(s)}; }
    static FormulaValue boolean(bool b) { return {b}; }
    static FormulaValue date(QDate d) { return {d}; }
    static FormulaValue dateTime(QDateTime t) { return {t}; }

    bool isNull() const { return std::holds_alternative<std::monostate>(value); }
    bool isNumber() const { return std::holds_alternative<double>(value); }
    bool isText() const { return std::holds_alternative<QString>(value); }
    bool isBoolean() const { return std::holds_alternative<bool>(value); }
    // A date with or without a time of day.
    bool isDate() const {
        return std::holds_alternative<QDate>(value) || std::holds_alternative<QDateTime>(value);
    }
    double asNumber() const { return std::get<double>(value); }
    const QString& asText() const { return std::get<QString>(value); }
    bool asBoolean() const { return std::get<bool>(value); }
    QDate asDate() const {
        if (auto t = std::get_if<QDateTime>(&value))
            return t->date();
        return std::get<QDate>(value);
    }
    bool hasTime() const { return std::holds_alternative<QDateTime>(value); }
    QDateTime asDateTime() const {
        if (auto t = std::get_if<QDateTime>(&value))
            return *t;
        return QDateTime(std::get<QDate>(value), QTime(0, 0), Qt::UTC);
    }

    // What a field of a record holds: stored dates arrive as the database's
    // "yyyy-MM-dd HH:mm:ss" text and become dates here; a midnight time is a
    // plain date, since date columns carry no time.
    static FormulaValue fromField(const QVariant& v);
};

// The engine's day numbering: day 0 is 30 December 1899.
int32_t engineDayNumber(QDate date);
QDate dateFromEngineDay(int32_t day);

}  // namespace hv::reports
