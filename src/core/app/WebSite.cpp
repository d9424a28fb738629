/*
 * Hands the address in the HelpLocation setting to an external opener program. The opener is
 * looked up before the address is read, so a missing opener is reported even when the address is
 * unusable too.
 */
#include "WebSite.h"

#include <QStandardPaths>
#include <QUrl>

#include "AppContext.h"

namespace hv {

namespace {

bool isWebAddress(const QUrl& url) {
    // A text without a scheme, or with one such as "file", is refused even if QUrl can parse it.
    return url.isValid() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

}  // namespace

ProgramFinder searchPathFinder() {
    return [](const QString& name) { return QStandardPaths::findExecutable(name); };
}

void openWebSite(AppContext& ctx, const ProgramFinder& find) {
    const QString opener = find ? find(QString::fromLatin1(kUrlOpener)) : QString();
    if (opener.isEmpty()) {
        ctx.ws.messageBox(QStringLiteral("Could not find associated browser"), BoxKind::Warning,
                          QStringLiteral("Browser Not Found"));
        return;
    }
    const QUrl url(ctx.settings[cell::HelpLocation].trimmed(), QUrl::TolerantMode);
    // The address is tested first, so nothing is started for a refused one.
    if (!isWebAddress(url) || !ctx.ws.startProgram(opener, {url.toString(QUrl::FullyEncoded)})) {
        ctx.ws.messageBox(QStringLiteral("Morvane Website not opened"), BoxKind::Warning,
                          QStringLiteral("URL Failed"));
    }
}

}  // namespace hv
