#include "ComboListOpener.h"

#include <QSignalBlocker>

#include "calls/CallLists.h"

namespace hv {

ComboListOpener::ComboListOpener(QString word, QComboBox* nature, QComboBox* subNature,
                                 QComboBox* primary, QComboBox* secondary)
    : word_(std::move(word)), boxes_{nature, subNature, primary, secondary} {}

QComboBox* ComboListOpener::box(ListField field) const {
    return boxes_[int(field)];
}

QString ComboListOpener::listText(ListField field) const {
    QComboBox* b = box(field);
    return b ? b->currentText() : QString();
}

void ComboListOpener::clearList(ListField field) {
    if (QComboBox* b = box(field))
        b->clear();
}

void ComboListOpener::addListItem(ListField field, const QString& item) {
    QComboBox* b = box(field);
    if (!b)
        return;
    // Refilling is no choice: the list stays quiet (no cascade runs, nothing
    // is chosen on the way) and keeps what the user had chosen.
    const QSignalBlocker quiet(b);
    const QString chosen = b->currentIndex() < 0 ? QString() : b->currentText();
    QStringList entries;
    for (int i = 0; i < b->count(); ++i)
        entries << b->itemText(i);
    entries << item;
    sortListEntries(entries);
    b->clear();
    b->addItems(entries);
    b->setCurrentIndex(chosen.isEmpty() ? -1 : b->findText(chosen));
}

}  // namespace hv
