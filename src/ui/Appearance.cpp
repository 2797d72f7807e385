#include "ui/Appearance.h"

#include <QApplication>

namespace ui::Appearance {

void install()
{
    QFont font(kFontFamily);
    font.setPixelSize(14);
    QApplication::setFont(font);
}

QFont systemFont(qreal size, bool bold)
{
    QFont font(kFontFamily);
    font.setPixelSize(qRound(size));
    font.setBold(bold);
    return font;
}

} // namespace ui::Appearance
