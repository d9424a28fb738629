/*
 * Completes what is typed into an editable combo box: the event filter sees the key first and sets
 * the flag, then the box changes its text and editTextChanged starts the search if the flag allows
 * it.
 */
#include "TypeAhead.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "FormHelpers.h"

namespace hv {

void TypeAhead::attach(QComboBox* combo) {
    combo->setCompleter(nullptr);
    combo->installEventFilter(this);
    if (combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    connect(combo, &QComboBox::editTextChanged, this, [this, combo] { mTypeAheadCall(combo); });
}

bool TypeAhead::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Delete shortens the text as Backspace does, whatever character the
        // desktop reports for it.
        mKeyCode(key->key() == Qt::Key_Delete ? 8 : keyAscii(key));
    }
    // The key is only looked at; false lets it go on to the box, which then changes the text.
    return false;
}

void TypeAhead::mTypeAheadCall(QComboBox* combo) {
    if (typeAhead_)
        mComboTypeAhead(combo);
}

void TypeAhead::mComboTypeAhead(QComboBox* combo) {
    const QString text = combo->currentText();
    const int n = int(text.trimmed().size());
    // The change made below must not complete again.
    typeAhead_ = false;
    if (n == 0)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        const QString entry = combo->itemText(i);
        if (entry.left(n) != text)
            continue;
        combo->setFocus();
        combo->setCurrentIndex(i);
        combo->setEditText(entry);
        // Selected last, since setting the text drops a selection. "Pr" completed to "Printer"
        // selects 5 characters from position 2.
        if (QLineEdit* line = combo->lineEdit())
            line->setSelection(n, int(entry.trimmed().size()) - n);
        return;
    }
}

}  // namespace hv
