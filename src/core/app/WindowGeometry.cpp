/*
 * Converts a window's position and size between the pixels of WindowGeometry and the twips held in
 * the settings store. Saving writes each number as text. Restoring passes the current value as the
 * key's default, so a key that was never stored leaves its field as it was. The section named by
 * kMainForm also carries the window state, which is read first because it decides whether the rest
 * is read.
 */
#include "WindowGeometry.h"

#include <cmath>

#include "Error.h"
#include "ProgramSettings.h"
#include "SettingsStore.h"

namespace hv {

namespace {

const QString kMainForm = QStringLiteral("MainForm");

void write(SettingsStore& store, const QString& section, const char* key, int value) {
    store.write(setting::App, section, QString::fromLatin1(key), QString::number(value));
}

// The stored text as a whole number, defaulting to current.
int read(const SettingsStore& store, const QString& section, const char* key, int current) {
    const QString text =
        store.read(setting::App, section, QString::fromLatin1(key), QString::number(current));
    // A fraction is accepted and rounded, so "1500.6" gives 1501. Infinity and numbers beyond
    // 2147483647 either way are refused before the conversion, which could not hold them in an
    // int.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 2147483647.0)
        throw Error(err::TypeMismatch, QStringLiteral("Type mismatch"));
    return int(std::lround(value));
}

int toTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}
// Rounds to the nearest pixel: 100 twips is 6.67 and gives 7. Whole pixels survive the round trip,
// as 10 becomes 150 and then 10 again.
int toPixels(int twips) {
    return int(std::lround(double(twips) / kTwipsPerPixel));
}

}  // namespace

void saveWindowGeometry(SettingsStore& store, const QString& section, const WindowGeometry& g) {
    write(store, section, "Top", toTwips(g.top));
    write(store, section, "Left", toTwips(g.left));
    write(store, section, "Width", toTwips(g.width));
    write(store, section, "Height", toTwips(g.height));
    if (section == kMainForm)
        write(store, section, "WindowState", g.windowState);
}

void restoreWindowGeometry(const SettingsStore& store, const QString& section, WindowGeometry& g) {
    if (section == kMainForm) {
        g.windowState = read(store, section, "WindowState", g.windowState);
        if (g.windowState != 0)
            return;
    }
    g.top = toPixels(read(store, section, "Top", toTwips(g.top)));
    g.left = toPixels(read(store, section, "Left", toTwips(g.left)));
    g.width = toPixels(read(store, section, "Width", toTwips(g.width)));
    g.height = toPixels(read(store, section, "Height", toTwips(g.height)));
}

}  // namespace hv
