/*
 * Carries out the edit commands on the text control that has the focus. Each command finds its
 * control through activeControl, then handles a QLineEdit directly and the two multi-line boxes
 * through the shared TextArea. Cut is a copy followed by replacing the selection with nothing, and
 * paste replaces the selection with the clipboard's text. Controls of other kinds match neither
 * branch and stay as they are.
 */
#include "EditCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include "base/WindowSystem.h"

namespace hv {

namespace {

QWidget* activeControl(QWidget* activeChild) {
    // A window's focusWidget() is the control in it that last had the focus, so it is found even
    // while the focus is elsewhere. A combo box that is not editable has no line edit; the result
    // is then null, which the commands pass over.
    QWidget* control = activeChild ? activeChild->focusWidget() : QApplication::focusWidget();
    // An editable combo box keeps its text in its own line edit.
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->lineEdit();
    return control;
}

// The multi-line text boxes share their cursor handling.
struct TextArea {
    // A copy of the control's cursor: edits through it reach the document at once, but its
    // position and selection show in the control only after apply.
    QTextCursor cursor;
    bool readOnly = true;
    std::function<void(const QTextCursor&)> apply;
};

std::optional<TextArea> textArea(QWidget* control) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        return TextArea{plain->textCursor(), plain->isReadOnly(),
                        [plain](const QTextCursor& c) { plain->setTextCursor(c); }};
    if (auto* rich = qobject_cast<QTextEdit*>(control))
        return TextArea{rich->textCursor(), rich->isReadOnly(),
                        [rich](const QTextCursor& c) { rich->setTextCursor(c); }};
    return std::nullopt;
}

QString plainSelection(const QTextCursor& c) {
    QString text = c.selectedText();
    // selectedText() separates blocks with U+2029 and breaks inside a block with U+2028, which
    // plain text elsewhere does not treat as a newline.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// Replaces the selection; false when the control takes no text.
bool replaceSelection(QWidget* control, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        if (line->isReadOnly())
            return false;
        // Without a selection the text goes in at the caret.
        line->insert(text);
        return true;
    }
    if (auto area = textArea(control)) {
        if (area->readOnly)
            return false;
        area->cursor.insertText(text);
        area->apply(area->cursor);
        return true;
    }
    return false;
}

}  // namespace

void EditCopyProc(WindowSystem& ws, QWidget* activeChild) {
    QWidget* control = activeControl(activeChild);
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        // A password box never gives its text away.
        if (line->echoMode() == QLineEdit::Normal)
            ws.setClipboardText(line->selectedText());
    } else if (auto area = textArea(control)) {
        ws.setClipboardText(plainSelection(area->cursor));
    }
}

void EditCutProc(WindowSystem& ws, QWidget* activeChild) {
    QWidget* control = activeControl(activeChild);
    auto* line = qobject_cast<QLineEdit*>(control);
    // Copying skips such a box, so going on would delete text that never reached the clipboard.
    if (line && line->echoMode() != QLineEdit::Normal)
        return;
    EditCopyProc(ws, activeChild);
    replaceSelection(control, QString());
}

void EditPasteProc(WindowSystem& ws, QWidget* activeChild) {
    replaceSelection(activeControl(activeChild), ws.clipboardText());
}

void EditDeleteProc(QWidget* activeChild) {
    QWidget* control = activeControl(activeChild);
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        if (line->isReadOnly())
            return;
        const QString text = line->text();
        if (!line->hasSelectedText()) {
            const int at = line->cursorPosition();
            if (at >= text.size())
                return;
            // In "ab\r\ncd" with the caret at 2, positions 2 and 3 are selected together, so no
            // lone line feed is left behind. The length test keeps at + 1 inside the text.
            const bool lineBreak = text.at(at) == QLatin1Char('\r') && at + 1 < text.size() &&
                                   text.at(at + 1) == QLatin1Char('\n');
            line->setSelection(at, lineBreak ? 2 : 1);
        }
        line->insert(QString());
    } else if (auto area = textArea(control)) {
        if (area->readOnly)
            return;
        QTextCursor& c = area->cursor;
        if (!c.hasSelection()) {
            // Nothing follows the caret, so there is nothing to delete.
            if (c.atEnd())
                return;
            // A line break is one step here, carriage return and line feed together.
            c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        }
        c.removeSelectedText();
        area->apply(c);
    }
}

}  // namespace hv
