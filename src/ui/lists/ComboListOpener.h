#pragma once

#include <QComboBox>
#include <QPointer>

#include "lists/ListOpener.h"

namespace hv {

// A call screen's four lists as a list-editor opener: the new-call and
// modify-call screens hold one with their word and their combo boxes.
class ComboListOpener : public ListOpener {
public:
    ComboListOpener(QString word, QComboBox* nature, QComboBox* subNature, QComboBox* primary,
                    QComboBox* secondary);

    QString listOpenerWord() const override { return word_; }
    QString listText(ListField field) const override;
    void clearList(ListField field) override;
    // Keeps the list sorted as the call screens sort it, quietly, and keeps its choice.
    void addListItem(ListField field, const QString& item) override;

private:
    QComboBox* box(ListField field) const;

    QString word_;
    QPointer<QComboBox> boxes_[4];
};

}  // namespace hv
