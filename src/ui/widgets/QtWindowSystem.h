#pragma once

#include <QPointer>
#include <QStringList>

#include "base/WindowSystem.h"

class QWidget;

namespace hv {

class HelpWindow;

// The window system of a desktop session, on Qt Widgets.
class QtWindowSystem : public WindowSystem {
public:
    explicit QtWindowSystem(QString applicationTitle);
    ~QtWindowSystem() override;

    Answer messageBox(const QString& prompt, BoxKind kind, const QString& title = {},
                      DefaultButton defaultButton = DefaultButton::First) override;
    QString inputBox(const QString& prompt, const QString& title,
                     const QString& defaultText = {}) override;
    std::optional<QString> fileDialog(const FileDialogRequest& request) override;
    bool printerSetup() override;
    void setBusy(bool busy) override;
    QString clipboardText() const override;
    void setClipboardText(const QString& text) override;
    // Opens the help document in the help window; 53 when it is missing.
    void showHelp(const QString& helpFile) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
    bool openDocument(const QString& path) override;

    // "Label|*.a;*.b|Label2|*.c" as Qt name filters ("Label (*.a *.b)").
    static QStringList nameFilters(const QString& filter);
    // A carriage return breaks a line.
    static QString lines(const QString& text);

private:
    QString titleOr(const QString& title) const;
    static QWidget* owner();

    QString appTitle_;
    int busyDepth_ = 0;
    QPointer<HelpWindow> help_;
};

}  // namespace hv
