/*
 * Shared behaviour for the controls of a form: centring the window, selecting a text box's content
 * on focus, moving the focus on, and reporting chosen options. installSelectAllOnFocus attaches
 * one filter to the text boxes, which calls SelectAllOnFocus once the focus has settled.
 * mEnterLikeTab takes the code that keyAscii gives for Enter and hands the move to
 * focusNextControl. The group form of onOptionChosen wires each button through the single-button
 * form.
 */
#include "FormHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
#include <memory>

namespace hv {

void CenterForm(QWidget* form) {
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = form->frameGeometry().size();
    // The frame's size includes the title bar and borders. On a 1920 wide screen that starts at x
    // 1920, a window 400 wide goes to 1920 + 760 = 2680.
    form->move(area.x() + (area.width() - size.width()) / 2,
               area.y() + (area.height() - size.height()) / 2);
}

void SelectAllOnFocus(QWidget* control) {
    if (!control)
        control = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setCursorPosition(0);
        line->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->selectAll();
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->selectAll();
    }
}

namespace {

class SelectAllFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed the caret.
            QPointer<QWidget> control = qobject_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [control] {
                // By the time the timer fires the control may be gone or the focus may have moved
                // on; selecting then would change a box the user has left.
                if (control && control->hasFocus())
                    SelectAllOnFocus(control);
            });
        }
        return false;
    }
};

}  // namespace

void installSelectAllOnFocus(QWidget* form) {
    // The form owns the filter. Only text boxes that exist at this moment are found, so call this
    // after the controls have been created.
    auto* filter = new SelectAllFilter(form);
    for (QLineEdit* line : form->findChildren<QLineEdit*>())
        line->installEventFilter(filter);
    for (QPlainTextEdit* plain : form->findChildren<QPlainTextEdit*>())
        plain->installEventFilter(filter);
    for (QTextEdit* rich : form->findChildren<QTextEdit*>())
        rich->installEventFilter(filter);
}

int keyAscii(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return 13;
    const QString text = event->text();
    return text.isEmpty() ? 0 : int(text.at(0).unicode());
}

void mEnterLikeTab(int& keyCode) {
    if (keyCode != 13)
        return;
    if (QWidget* focused = QApplication::focusWidget())
        focusNextControl(focused);
    // The code is cleared even when no control had the focus.
    keyCode = 0;
}

void focusNextControl(QWidget* from) {
    // Within the window, or the child window, that holds the control; a Tab
    // key would be typed into a multi-line box instead.
    QWidget* scope = from->window();
    for (QWidget* w = from->parentWidget(); w && w != scope; w = w->parentWidget())
        if (w->windowType() == Qt::SubWindow) {
            scope = w;
            break;
        }
    // The focus chain is a ring, so coming back to the start means no other control qualifies, and
    // the focus stays where it is.
    for (QWidget* next = from->nextInFocusChain(); next && next != from;
         next = next->nextInFocusChain()) {
        // A control with a focus proxy would pass the focus on to the proxy, so it is not a stop
        // of its own.
        if (!scope->isAncestorOf(next) || next->focusProxy() || !next->isEnabled() ||
            !next->isVisibleTo(scope) || !(next->focusPolicy() & Qt::TabFocus))
            continue;
        next->setFocus(Qt::TabFocusReason);
        return;
    }
}

void onOptionChosen(QAbstractButton* option, QObject* context, std::function<void()> chosen) {
    // A change of state (a click, a key, a screen reader's action), or a
    // click on the option already chosen, which changes nothing.
    auto wasChosen = std::make_shared<bool>(false);
    // pressed comes before the click changes the state, so the flag holds whether the option was
    // already chosen. On an unchosen option the flag is false and toggled reports the choice; on a
    // chosen one toggled stays silent and clicked reports it. Either way a click reports once.
    QObject::connect(option, &QAbstractButton::pressed, context,
                     [option, wasChosen] { *wasChosen = option->isChecked(); });
    QObject::connect(option, &QAbstractButton::toggled, context, [chosen](bool checked) {
        if (checked)
            chosen();
    });
    QObject::connect(option, &QAbstractButton::clicked, context, [option, wasChosen, chosen] {
        if (*wasChosen && option->isChecked())
            chosen();
        *wasChosen = false;
    });
}

void onOptionChosen(QButtonGroup* group, QObject* context, std::function<void(int)> chosen) {
    for (QAbstractButton* b : group->buttons()) {
        // The id is fixed here; a later change of the button's id in the group is not picked up.
        const int id = group->id(b);
        onOptionChosen(b, context, [chosen, id] { chosen(id); });
    }
}

}  // namespace hv
