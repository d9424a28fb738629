/*
 * Ties an action to Enter in a line edit through an event filter and offers the matching focus
 * move.
 */
#include "EnterKey.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "widgets/FormHelpers.h"

namespace hv {

namespace {

class EnterFilter : public QObject {
public:
    // The box is the parent, so the filter is deleted with it.
    EnterFilter(QLineEdit* box, std::function<void()> action)
        : QObject(box), action_(std::move(action)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return is the main key, Enter the keypad one.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (action_)
            action_();
        return true;
    }

private:
    std::function<void()> action_;
};

}  // namespace

void consumeEnter(QLineEdit* box, std::function<void()> action) {
    box->installEventFilter(new EnterFilter(box, std::move(action)));
}

void focusAndSelect(QLineEdit* box) {
    box->setFocus(Qt::OtherFocusReason);
    // Explicit, because a box already focused gets no new focus event.
    SelectAllOnFocus(box);
}

}  // namespace hv
