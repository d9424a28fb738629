#include "ComboListOpener.h"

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
    int at = 0;
    while (at < b->count() && b->itemText(at).compare(item, Qt::CaseInsensitive) <= 0)
        ++at;
    b->insertItem(at, item);
    // Adding never makes a choice; the user picks from the refilled list.
    if (b->count() == 1)
        b->setCurrentIndex(-1);
}

}  // namespace hv
