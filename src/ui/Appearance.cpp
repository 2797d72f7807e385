/*
 * Sets the application font and gives widgets fonts and colours, changing one palette role at a
 * time and leaving the others.
 */
#include "ui/Appearance.h"

#include <QApplication>
#include <QWidget>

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

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QString styleColor(const QColor &color)
{
    // The plain name has no alpha, so only opaque colours use it: kOrange gives "#fd9c0a", while
    // kRowHighlight gives "rgba(0, 0, 0, 30)", alpha counted to 255.
    if (color.alpha() == 255)
        return color.name();
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

void setBackgroundColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace ui::Appearance
