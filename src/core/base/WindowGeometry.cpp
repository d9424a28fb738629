/*
 * Stores window places and sizes, reads them back, and fits them to an area. Pixels become twips
 * on the way out and pixels again on the way in. restoreWindowGeometry() only rejects impossible
 * values, without looking at the screen; keepOnArea() does that as a separate step on the geometry
 * it is given.
 */
#include "WindowGeometry.h"

#include <algorithm>
#include <climits>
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
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 2147483647.0)
        throw Error(err::TypeMismatch, QStringLiteral("Type mismatch"));
    return int(std::lround(value));
}

int toTwips(int pixels) {
    // Clamped: a window beyond the limit would otherwise store an overflow.
    return int(std::clamp<qint64>(qint64(pixels) * kTwipsPerPixel, INT_MIN, INT_MAX));
}
// Rounds to the nearest pixel: 1507 twips / 15 is 100.47, so 100.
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
    // A value no window can have keeps the current one.
    const auto restore = [&](const char* key, int& pixels, int lowest) {
        // A missing key yields the current value in twips, which converts back to the same pixels;
        // a stored "1500" gives 100.
        const int stored = toPixels(read(store, section, key, toTwips(pixels)));
        if (stored >= lowest && stored <= kMaxWindowPixels)
            pixels = stored;
    };
    // Positions may be negative, as on a screen to the left of the main one; sizes start at 1.
    restore("Top", g.top, -kMaxWindowPixels);
    restore("Left", g.left, -kMaxWindowPixels);
    restore("Width", g.width, 1);
    restore("Height", g.height, 1);
}

WindowGeometry keepOnArea(WindowGeometry g, const QRect& area, const WindowLimits& limits) {
    if (g.windowState != 0 || area.isEmpty())
        return g;
    // One direction: the size within the window's limits and the area, then
    // the place.
    const auto fit = [](int& place, int& size, int start, int room, int lowest, int highest,
                        int frame) {
        // The minimum wins over both a smaller maximum and a small area. Taking the larger of the
        // two limits also keeps std::clamp valid, since its lower bound must not exceed its upper
        // one.
        lowest = std::max(lowest, 1);
        size = std::clamp(size, lowest, std::max(lowest, highest));
        size = std::max(lowest, std::min(size, room - frame));
        const int outer = size + frame;
        // With start 0, room 1920 and frame 10, a size of 400 at place 1800 has outer 410 and
        // moves to 1510. A size of 2500 shrinks to 1910, fills the room and goes to start. Testing
        // outer first keeps the upper bound from falling below start.
        place = outer >= room ? start : std::clamp(place, start, start + room - outer);
    };
    fit(g.left, g.width, area.left(), area.width(), limits.minimum.width(), limits.maximum.width(),
        limits.frame.width());
    fit(g.top, g.height, area.top(), area.height(), limits.minimum.height(),
        limits.maximum.height(), limits.frame.height());
    return g;
}

}  // namespace hv
