#pragma once

#include <QFile>
#include <QIODevice>

#include "WindowSystem.h"

namespace hv {

// Window system of a machine without a display (a scheduled maintenance job on
// a server): nothing is shown and nobody answers. Plain and information boxes
// go to standard output, every other box to standard error; questions are
// answered No, input boxes with "" and file dialogs are cancelled.
class ConsoleWindowSystem : public WindowSystem {
public:
    ConsoleWindowSystem();
    ConsoleWindowSystem(QIODevice& out, QIODevice& err) : out_(&out), err_(&err) {}

    Answer messageBox(const QString& prompt, BoxKind kind, const QString& title = {},
                      DefaultButton defaultButton = DefaultButton::First) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText = {}) override;
    std::optional<QString> fileDialog(const FileDialogRequest& request) override;
    void setBusy(bool) override {}
    QString clipboardText() const override { return clipboard_; }
    void setClipboardText(const QString& text) override { clipboard_ = text; }
    void showHelp(const QString& helpFile) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    // No desktop to open anything on.
    bool openDocument(const QString&) override { return false; }

private:
    static void writeLines(QIODevice& device, const QString& text);

    QFile stdout_;
    QFile stderr_;
    QIODevice* out_ = nullptr;
    QIODevice* err_ = nullptr;
    QString clipboard_;
};

}  // namespace hv
