#pragma once

#include <QString>
#include <exception>
#include <utility>

#include "Clock.h"
#include "Error.h"

namespace hv {

class WindowSystem;

// Shows an unexpected failure in the "Error Message" box and appends one line
// to errlog.log. The locator names the handler that runs now.
class ErrorReporter {
public:
    ErrorReporter(WindowSystem& ws, QString programFolder, Clock clock = {});

    void setLocator(const QString& locator) { locator_ = locator; }
    const QString& locator() const { return locator_; }

    void report(int number, const QString& message);
    void report(const Error& e) { report(e.number(), e.message()); }
    // Only the line in errlog.log: for work in the background (the mail
    // intake), where a box every minute would stop the user's work.
    void logOnly(int number, const QString& message);

    // Where the last line went (the program folder, or the user data folder
    // when the program folder cannot be written).
    QString logPath() const;
    static QString boxText(const QString& message, const QString& locator, int number);
    static QString logLine(const QDateTime& when, const QString& message, const QString& locator,
                           int number);

private:
    WindowSystem& ws_;
    QString programFolder_;
    Clock clock_;
    QString locator_;
};

// Runs one handler under the error convention: names it, runs it, and reports
// an unexpected failure. Returns false when the handler failed.
template <class F>
bool guarded(ErrorReporter& reporter, const char* locator, F&& handler) {
    reporter.setLocator(QString::fromLatin1(locator));
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const Error& e) {
        reporter.report(e);
    } catch (const std::exception& e) {
        reporter.report(err::Unexpected, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

}  // namespace hv
