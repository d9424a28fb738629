#pragma once

#include <QMap>
#include <QStringList>

#include "TestEnv.h"
#include "data/Database.h"
#include "lists/ListOpener.h"

namespace hv::test {

// A call screen's lists as the list editors see them.
struct FakeOpener : ListOpener {
    explicit FakeOpener(QString word) : word(std::move(word)) {}
    QString listOpenerWord() const override { return word; }
    QString listText(ListField field) const override { return choice.value(field); }
    void clearList(ListField field) override {
        lists[field].clear();
        cleared.append(field);
    }
    void addListItem(ListField field, const QString& item) override { lists[field].append(item); }

    QString word;
    QMap<ListField, QString> choice;
    QMap<ListField, QStringList> lists;
    QList<ListField> cleared;
};

// A call database with the four list tables of its layout, as the context's:
// natures "Printers" (sub-natures "Jammed", "Toner"), "Network", "printers"
// (same text in other case, later in table order; sub-nature "Lower"), "X",
// and a sub-nature "Orphan" filed under key 0; primary locations "Head Office"
// (secondary "Sales") and "Depot".
struct Lists {
    Lists();
    QStringList texts(const QString& table, const QString& column) const;

    TestEnv env;
    Database& db;
    qint64 printers, network, printersLower, single, office, depot;
};

}  // namespace hv::test
