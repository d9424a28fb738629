/*
 * Draws the 96 by 96 product picture in code: a bold white H on a dark blue rounded square.
 */
#include "ProductPicture.h"

#include <QPainter>

namespace hv {

QPixmap productPicture() {
    QPixmap picture(96, 96);
    // A new pixmap's pixels are undefined, so the margin and corners need this fill.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x1f, 0x4e, 0x79));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(picture.rect().adjusted(4, 4, -4, -4), 16, 16);
    QFont f = p.font();
    f.setPixelSize(48);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("H"));
    return picture;
}

}  // namespace hv
