/*
 * Takes the product picture from the application icon, at 96 by 96.
 */
#include "ProductPicture.h"

#include "AppIcons.h"

namespace hv {

QPixmap productPicture() {
    return applicationIcon().pixmap(96, 96);
}

}  // namespace hv
