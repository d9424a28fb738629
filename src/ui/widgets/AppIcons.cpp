#include "AppIcons.h"

namespace hv {

namespace {

// Renderings of the SVG drawings, shipped as a resource, so no SVG image
// plugin is needed at run time.
QIcon fromSizes(const QString& pattern, std::initializer_list<int> sizes) {
    QIcon icon;
    for (int size : sizes)
        icon.addFile(pattern.arg(size), QSize(size, size));
    return icon;
}

}  // namespace

QIcon applicationIcon() {
    static const QIcon icon = fromSizes(QStringLiteral(":/icons/app/%1/helvara9.png"),
                                        {16, 22, 24, 32, 48, 64, 128, 256});
    return icon;
}

QIcon commandIcon(const char* themeName, const char* fallback) {
    const QIcon own =
        fromSizes(QStringLiteral(":/icons/toolbar/%1/").append(QLatin1String(fallback)) +
                      QStringLiteral(".png"),
                  {16, 24, 32, 48});
    return QIcon::fromTheme(QLatin1String(themeName), own);
}

}  // namespace hv
