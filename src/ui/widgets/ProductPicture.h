#pragma once

#include <QPixmap>

namespace hv {

// The product picture of the splash window and the about box.
QPixmap productPicture();

}  // namespace hv
