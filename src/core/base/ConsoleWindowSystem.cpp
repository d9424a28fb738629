/*
 * Stands in for dialogs on a machine where nobody can answer: each prompt becomes lines on one of
 * two devices and the call returns at once with a fixed answer. The devices are reached through
 * out_ and err_, which point at the object's own stdout_ and stderr_ or at devices the caller
 * passed in and must keep alive.
 */
#include "ConsoleWindowSystem.h"

#include <QProcess>
#include <cstdio>

namespace hv {

ConsoleWindowSystem::ConsoleWindowSystem() {
    stdout_.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    stderr_.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    out_ = &stdout_;
    err_ = &stderr_;
}

void ConsoleWindowSystem::writeLines(QIODevice& device, const QString& text) {
    QString lines = text;
    // The pair goes first; replacing single carriage returns first would turn one "\r\n" into two
    // line breaks.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    device.write((lines + QLatin1Char('\n')).toUtf8());
}

Answer ConsoleWindowSystem::messageBox(const QString& prompt, BoxKind kind, const QString&,
                                       DefaultButton) {
    const bool notice = kind == BoxKind::Plain || kind == BoxKind::Information;
    writeLines(notice ? *out_ : *err_, prompt);
    return (kind == BoxKind::YesNo || kind == BoxKind::StopYesNo) ? Answer::No : Answer::Ok;
}

QString ConsoleWindowSystem::inputBox(const QString& prompt, const QString&, const QString&) {
    writeLines(*err_, prompt);
    return {};
}

std::optional<QString> ConsoleWindowSystem::fileDialog(const FileDialogRequest& request) {
    writeLines(*err_, request.title);
    return std::nullopt;
}

void ConsoleWindowSystem::showHelp(const QString& helpFile) {
    writeLines(*out_, helpFile);
}

bool ConsoleWindowSystem::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

}  // namespace hv
