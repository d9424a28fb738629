#pragma once

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

#include "WindowSystem.h"

namespace hv {

// Window system for tests: answers boxes, input boxes and file dialogs from
// queues and records everything that was shown, in order.
class ScriptedWindowSystem : public WindowSystem {
public:
    struct Box {
        QString prompt;
        BoxKind kind;
        QString title;  // as the caller gave it (empty means the application title)
        DefaultButton defaultButton = DefaultButton::First;
    };
    struct Started {
        QString program;
        QStringList arguments;
    };

    // Queued answers. When the queue is empty, a box is answered Ok (or Closed
    // for Yes/No boxes), an input box with "" and a file dialog is cancelled.
    void answer(Answer a) { answers_.push_back(a); }
    void answerInput(const QString& text) { inputs_.push_back(text); }
    void answerFile(const std::optional<QString>& path) {
        files_.push_back({path.has_value(), path.value_or(QString())});
    }
    // Called when a box is shown, before it is answered (a test may act then).
    std::function<void(const Box&)> onBox;

    Answer messageBox(const QString& prompt, BoxKind kind, const QString& title = {},
                      DefaultButton defaultButton = DefaultButton::First) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText = {}) override;
    std::optional<QString> fileDialog(const FileDialogRequest& request) override;
    bool printerSetup() override {
        ++printerSetups;
        return true;
    }
    void setBusy(bool busy) override { busyStates.append(busy); }
    QString clipboardText() const override { return clipboard; }
    void setClipboardText(const QString& text) override { clipboard = text; }
    void showHelp(const QString& helpFile) override { helpShown.append(helpFile); }
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool openDocument(const QString& path) override {
        opened.append(path);
        return openSucceeds;
    }

    // What was shown.
    QList<Box> boxes;
    QList<QString> inputPrompts;
    QList<FileDialogRequest> fileDialogs;
    QList<bool> busyStates;
    QStringList helpShown;
    QList<Started> started;
    QStringList opened;  // documents handed to the desktop
    bool openSucceeds = true;
    int printerSetups = 0;
    QString clipboard;
    bool startSucceeds = true;

    // Texts of the boxes shown, in order; handy for QCOMPARE.
    QStringList prompts() const;
    QStringList titles() const;
    void clear();

private:
    std::deque<Answer> answers_;
    std::deque<QString> inputs_;
    struct FileAnswer {
        bool chosen;
        QString path;
    };
    std::deque<FileAnswer> files_;
};

}  // namespace hv
