/*
 * Turns an error number and message into a warning box and a line in a log file. report() shows
 * the box, then hands the same values to logOnly(), which asks logPath() for the file on each call
 * and appends the text built by logLine(). Both texts carry locator_, so it has to be set before a
 * handler runs, as guarded() does.
 */
#include "ErrorReporter.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>

#include "WindowSystem.h"

namespace hv {

namespace {
const char kLogName[] = "errlog.log";
const QChar kCR(u'\r');
}  // namespace

ErrorReporter::ErrorReporter(WindowSystem& ws, QString programFolder, Clock clock)
    : ws_(ws), programFolder_(std::move(programFolder)), clock_(std::move(clock)) {}

// The breaks are bare carriage returns because messageBox() breaks lines at them.
QString ErrorReporter::boxText(const QString& message, const QString& locator, int number) {
    return message + kCR + kCR + QStringLiteral("Error Reference: ") + kCR + locator +
           QStringLiteral(" (") + QString::number(number) + ')';
}

QString ErrorReporter::logLine(const QDateTime& when, const QString& message,
                               const QString& locator, int number) {
    // One line per failure, even for a message that spans lines.
    QString flat = message;
    // The pair goes first: replaced singly, "a\r\nb" would get two blanks instead of one.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The C locale keeps the month name and AM/PM in English whatever the user's language: "Mar
    // 05, 2024 (02:07 PM)".
    const QLocale c = QLocale::c();
    return c.toString(when.date(), QStringLiteral("MMM dd, yyyy")) + QStringLiteral(" (") +
           c.toString(when.time(), QStringLiteral("hh:mm AP")) + QStringLiteral(") - ") + flat +
           QStringLiteral(" -> Error Reference: ") + locator + QStringLiteral(" (") +
           QString::number(number) + QStringLiteral(")\r\n");
}

QString ErrorReporter::logPath() const {
    const QString inProgram = QDir(programFolder_).filePath(kLogName);
    // Opening for append is the test for write access. It creates a missing file and leaves the
    // lines of an existing one alone.
    QFile probe(inProgram);
    if (!programFolder_.isEmpty() && probe.open(QIODevice::Append))
        return inProgram;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return QDir(data).filePath(kLogName);
}

void ErrorReporter::report(int number, const QString& message) {
    ws_.messageBox(boxText(message, locator_, number), BoxKind::Warning,
                   QStringLiteral("Error Message"));
    logOnly(number, message);
}

void ErrorReporter::logOnly(int number, const QString& message) {
    QFile log(logPath());
    if (log.open(QIODevice::Append))
        log.write(logLine(clock_.now(), message, locator_, number).toUtf8());
}

}  // namespace hv
