/*
 * Builds the background picture at the size the screen has when the call is made; nothing here
 * resizes it later.
 */
#include "ui/ScreenBackground.h"

#include "ui/ImageView.h"
#include "ui/Metrics.h"

namespace ui::ScreenBackground {

ImageView *getBackgroundImg(QWidget *parent)
{
    auto *background = new ImageView(parent);
    background->setObjectName("backgroundImage");
    background->setImageNamed("common_bg");
    background->setGeometry(Metrics::screenBounds());
    return background;
}

} // namespace ui::ScreenBackground
