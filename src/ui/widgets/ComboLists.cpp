/*
 * Looks up texts in combo boxes and list widgets, and fills a combo box from a database table.
 * Both lookups hand their widget's entry access to one template, so they compare in the same way.
 */
#include "ComboLists.h"

#include <QComboBox>
#include <QListWidget>

#include "data/Database.h"

namespace hv {

namespace {

template <class Entries>
bool listed(int count, Entries entryAt, const QString& text) {
    // " Abc " and "aBC" both become "ABC" and so count as the same entry.
    const QString wanted = text.trimmed().toUpper();
    for (int i = 0; i < count; ++i)
        if (entryAt(i).trimmed().toUpper() == wanted)
            return true;
    return false;
}

}  // namespace

bool fAlreadyListed(const QComboBox* list, const QString& text) {
    return listed(
        list->count(), [list](int i) { return list->itemText(i); }, text);
}

bool fAlreadyListed(const QListWidget* list, const QString& text) {
    return listed(
        list->count(), [list](int i) { return list->item(i)->text(); }, text);
}

void mBuildComboBoxes(const Database& db, const QString& table, QComboBox* combo,
                      const QString& idColumn) {
    Select query;
    query.table = table;
    query.columns = {QStringLiteral("Name"), idColumn};
    for (const Record& row : db.select(query))
        combo->addItem(row.text("Name"), row.value(idColumn));
}

}  // namespace hv
