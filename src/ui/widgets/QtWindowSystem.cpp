/*
 * Carries out the WindowSystem calls with Qt's dialogs, clipboard, cursor and process functions.
 * The dialogs take the window found by owner as their parent, and message and input boxes pass
 * their texts through titleOr and lines first. Two things last between calls: the count of busy
 * cursors still to be taken back, and a help window that is made on first use and then kept. The
 * destructor clears up both.
 */
#include "QtWindowSystem.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include "HelpWindow.h"
#include "base/Error.h"

namespace hv {

namespace {

// These two are the bits of a request's flags that fileDialog looks at; it ignores the others.
constexpr int kOverwritePrompt = 2;
constexpr int kFileMustExistBit = 4096;

QMessageBox::Icon iconOf(BoxKind kind) {
    switch (kind) {
        case BoxKind::Plain:
            return QMessageBox::NoIcon;
        case BoxKind::Stop:
        case BoxKind::StopYesNo:
            return QMessageBox::Critical;
        case BoxKind::QuestionIcon:
        case BoxKind::YesNo:
            return QMessageBox::Question;
        case BoxKind::Warning:
            return QMessageBox::Warning;
        case BoxKind::Information:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

// The kind the icon shows, as a screen reader announces it.
QString kindWord(QMessageBox::Icon icon) {
    switch (icon) {
        case QMessageBox::Critical:
            return QStringLiteral("Error");
        case QMessageBox::Question:
            return QStringLiteral("Question");
        case QMessageBox::Warning:
            return QStringLiteral("Warning");
        case QMessageBox::Information:
            return QStringLiteral("Information");
        case QMessageBox::NoIcon:
            break;
    }
    return {};
}

}  // namespace

QtWindowSystem::QtWindowSystem(QString applicationTitle) : appTitle_(std::move(applicationTitle)) {}

QtWindowSystem::~QtWindowSystem() {
    // Override cursors form a stack that belongs to the whole application, so any left here would
    // outlast this object.
    while (busyDepth_ > 0)
        setBusy(false);
    // The help window has no parent to delete it. If it is already gone, the guarded pointer is
    // null and the delete does nothing.
    delete help_;
}

QString QtWindowSystem::titleOr(const QString& title) const {
    return title.isEmpty() ? appTitle_ : title;
}

QWidget* QtWindowSystem::owner() {
    // A box opened over a modal dialog has to belong to that dialog, not to the window behind it.
    // With no active window the result is null and the box has no parent.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QString QtWindowSystem::lines(const QString& text) {
    QString out = text;
    // Pairs go first: replacing lone carriage returns first would turn "a\r\nb" into two line
    // breaks.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

Answer QtWindowSystem::messageBox(const QString& prompt, BoxKind kind, const QString& title,
                                  DefaultButton defaultButton) {
    QMessageBox box(owner());
    box.setWindowTitle(titleOr(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(lines(prompt));
    box.setIcon(iconOf(kind));
    // The icon alone says nothing to a screen reader: the kind leads the name
    // and the message is the description.
    const QString word = kindWord(box.icon());
    box.setAccessibleName(word.isEmpty() ? box.windowTitle()
                                         : word + QLatin1String(": ") + box.windowTitle());
    box.setAccessibleDescription(box.text());
    QAbstractButton* yes = nullptr;
    QAbstractButton* no = nullptr;
    if (kind == BoxKind::YesNo || kind == BoxKind::StopYesNo) {
        yes = box.addButton(QMessageBox::Yes);
        no = box.addButton(QMessageBox::No);
        box.setDefaultButton(
            static_cast<QPushButton*>(defaultButton == DefaultButton::Second ? no : yes));
        // Escape and the title bar's close button count as No here, and as OK in the one-button
        // box below.
        box.setEscapeButton(no);
    } else {
        QPushButton* ok = box.addButton(QMessageBox::Ok);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // yes and no stay null in a one-button box, so without the test of clicked a box that reports
    // no button would compare null with null and answer Yes.
    if (clicked && clicked == yes)
        return Answer::Yes;
    if (clicked && clicked == no)
        return Answer::No;
    // Without a Yes button the only one there is OK.
    if (!yes && clicked)
        return Answer::Ok;
    return Answer::Closed;
}

QString QtWindowSystem::inputBox(const QString& prompt, const QString& title,
                                 const QString& defaultText) {
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), titleOr(title), lines(prompt),
                                               QLineEdit::Normal, defaultText, &ok);
    // Cancelling gives a null string. isEmpty() cannot tell it from an entry confirmed blank;
    // isNull() is the test that may.
    return ok ? text : QString();
}

QStringList QtWindowSystem::nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs of label and patterns. "Data|*.a;*.b|Rest" gives "Data (*.a *.b)",
    // and "Rest" is dropped for want of patterns; an empty filter gives an empty list.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i].trimmed();
        // Blanks inside a pattern are removed because Qt separates patterns by blanks: "*.a; *.b"
        // becomes "*.a *.b".
        const QString patterns = parts[i + 1]
                                     .split(QLatin1Char(';'), Qt::SkipEmptyParts)
                                     .replaceInStrings(QStringLiteral(" "), QString())
                                     .join(QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses of the label.
        if (!label.endsWith('(' + patterns + ')'))
            label += QStringLiteral(" (") + patterns + ')';
        out << label;
    }
    return out;
}

std::optional<QString> QtWindowSystem::fileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(owner(), request.title);
    const QStringList filters = nameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    QString dir = request.initialDir;
    // Without a starting folder the dialog opens in the folder of the proposed file; a relative
    // name is resolved against the current directory.
    if (dir.isEmpty() && !request.fileName.isEmpty())
        dir = QFileInfo(request.fileName).absolutePath();
    if (!dir.isEmpty())
        dialog.setDirectory(dir);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Qt's dialog has no read-only box to hide.
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting unless this option is set, so the option is the reverse of
        // the flag.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & kOverwritePrompt));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Without the flag, a name that does not exist yet can be entered and is returned as well.
        dialog.setFileMode((request.flags & kFileMustExistBit) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

bool QtWindowSystem::printerSetup() {
    QPrinter printer;
    QPrintDialog dialog(&printer, owner());
    return dialog.exec() == QDialog::Accepted;
}

void QtWindowSystem::setBusy(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busyDepth_;
    } else if (busyDepth_ > 0) {
        // Calls nest: after two calls with true, the wait cursor goes only with the second false.
        // A surplus false is ignored, so it cannot take away an override cursor set elsewhere.
        QApplication::restoreOverrideCursor();
        --busyDepth_;
    }
}

QString QtWindowSystem::clipboardText() const {
    return QApplication::clipboard()->text();
}

void QtWindowSystem::setClipboardText(const QString& text) {
    QApplication::clipboard()->setText(text);
}

void QtWindowSystem::showHelp(const QString& helpFile) {
    // A directory of that name counts as missing too. The test comes before the window is made, so
    // a failure leaves an open help window as it was.
    if (!QFileInfo(helpFile).isFile())
        throw Error(err::FileNotFoundOs, QStringLiteral("File not found: %1").arg(helpFile));
    // Closing the window only hides it, so it is used again; if it has been destroyed, the guarded
    // pointer is null and a new one is made.
    if (!help_)
        help_ = new HelpWindow;  // no owner window
    help_->open(helpFile);
}

bool QtWindowSystem::startProgram(const QString& program, const QStringList& arguments) {
    // True means that the program was started, not that it succeeded. It runs on by itself even
    // after this application ends, and gets its arguments as a list, without a shell.
    return QProcess::startDetached(program, arguments);
}

bool QtWindowSystem::openDocument(const QString& path) {
    // The desktop's handler for the file's type (xdg-open), as a file URL:
    // never started as a program by us.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace hv
