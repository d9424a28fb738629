/*
 * Answers window-system calls from queues filled beforehand and records them in public lists.
 * Boxes, input boxes and file dialogs each have their own queue, first in, first out, so answers
 * must be queued in the order the calls of that kind will come.
 */
#include "ScriptedWindowSystem.h"

namespace hv {

Answer ScriptedWindowSystem::messageBox(const QString& prompt, BoxKind kind, const QString& title,
                                        DefaultButton defaultButton) {
    Box box{prompt, kind, title, defaultButton};
    boxes.append(box);
    // The box is already recorded but its answer not yet taken, so the callback can call answer()
    // for this very box when the queue is empty.
    if (onBox)
        onBox(box);
    if (!answers_.empty()) {
        Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    return (kind == BoxKind::YesNo || kind == BoxKind::StopYesNo) ? Answer::Closed : Answer::Ok;
}

// With nothing queued the result is empty, even when the caller offered a default text.
QString ScriptedWindowSystem::inputBox(const QString& prompt, const QString&, const QString&) {
    inputPrompts.append(prompt);
    if (inputs_.empty())
        return {};
    QString text = inputs_.front();
    inputs_.pop_front();
    return text;
}

std::optional<QString> ScriptedWindowSystem::fileDialog(const FileDialogRequest& request) {
    fileDialogs.append(request);
    if (files_.empty())
        return std::nullopt;
    const FileAnswer next = files_.front();
    files_.pop_front();
    // A scripted cancel still uses up its place in the queue.
    if (!next.chosen)
        return std::nullopt;
    return next.path;
}

bool ScriptedWindowSystem::startProgram(const QString& program, const QStringList& arguments) {
    started.append({program, arguments});
    return startSucceeds;
}

QStringList ScriptedWindowSystem::prompts() const {
    QStringList out;
    for (const auto& b : boxes)
        out << b.prompt;
    return out;
}

QStringList ScriptedWindowSystem::titles() const {
    QStringList out;
    for (const auto& b : boxes)
        out << b.title;
    return out;
}

// Unused answers go too, so they cannot answer a later box. onBox and the success flags stay as
// set.
void ScriptedWindowSystem::clear() {
    boxes.clear();
    inputPrompts.clear();
    fileDialogs.clear();
    busyStates.clear();
    helpShown.clear();
    started.clear();
    answers_.clear();
    inputs_.clear();
    files_.clear();
}

}  // namespace hv
