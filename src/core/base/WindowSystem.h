#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace hv {

// Message-box kinds with the style values the program has always used.
enum class BoxKind {
    Plain = 0,
    Stop = 16,
    QuestionIcon = 32,
    Warning = 48,
    Information = 64,
    YesNo = 36,      // question mark, Yes and No
    StopYesNo = 20,  // stop icon, Yes and No
};

// What the user did with a box. Callers test only for Yes.
enum class Answer { Ok, Yes, No, Closed };

// The button Enter presses. The first is the default unless a question that
// destroys data asks for the second (No in a box with Yes and No).
enum class DefaultButton { First, Second };

constexpr int kFileMustExist = 6148;  // hide read-only box; path and file must exist
constexpr int kPathMustExist = 2052;  // hide read-only box; path must exist

struct FileDialogRequest {
    QString title;
    QString filter;  // "Label|*.ext|Label2|*.x"
    QString initialDir;
    QString fileName;  // initial full path
    int flags = kFileMustExist;
    bool save = false;  // false: open (action 1); true: save (action 2)
};

// Everything the program asks of the window system that a test must be able
// to answer by script. Production goes to Qt (ui/app/QtWindowSystem); tests use
// ScriptedWindowSystem; a machine without a display uses ConsoleWindowSystem.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // A carriage return in the prompt breaks a line. An empty title shows the
    // application title.
    virtual Answer messageBox(const QString& prompt, BoxKind kind, const QString& title = {},
                              DefaultButton defaultButton = DefaultButton::First) = 0;
    // Returns the typed text; empty when cancelled.
    virtual QString inputBox(const QString& prompt, const QString& title,
                             const QString& defaultText = {}) = 0;
    // The chosen full path, or nothing when cancelled (the 32755 case).
    virtual std::optional<QString> fileDialog(const FileDialogRequest& request) = 0;
    virtual bool printerSetup() { return false; }
    // Mouse pointer: hourglass while busy.
    virtual void setBusy(bool busy) = 0;
    virtual QString clipboardText() const = 0;
    virtual void setClipboardText(const QString& text) = 0;
    // Opens the help document.
    virtual void showHelp(const QString& helpFile) = 0;
    // Starts a program with arguments, no shell. False when it could not start.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
    // Hands a file to the desktop's handler for its type, to look at (never
    // to run it). False when no handler took it.
    virtual bool openDocument(const QString& path) = 0;
};

inline bool isYes(Answer a) {
    return a == Answer::Yes;
}

}  // namespace hv
