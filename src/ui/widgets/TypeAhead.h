#pragma once

#include <QObject>

class QComboBox;

namespace hv {

// Type-ahead for editable combo boxes: typing completes the text with the
// first entry that starts with it (letter case counts) and selects the rest,
// so the next key replaces it. Backspace, Delete and the full stop do not complete,
// so the user can shorten the text. One object serves all combo boxes of a
// screen: every key press resets its flag.
class TypeAhead : public QObject {
public:
    explicit TypeAhead(QObject* parent = nullptr) : QObject(parent) {}

    // Wires a combo box: its key presses go to mKeyCode, its text changes to
    // mTypeAheadCall. Qt's own completer is switched off in its favour.
    void attach(QComboBox* combo);

    // Before a key takes effect: completion on, except for codes 8 and 46.
    void mKeyCode(int keyCode) { typeAhead_ = keyCode != 8 && keyCode != 46; }
    // After the combo box's text changed.
    void mTypeAheadCall(QComboBox* combo);
    void mComboTypeAhead(QComboBox* combo);

    bool flag() const { return typeAhead_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typeAhead_ = false;
};

}  // namespace hv
