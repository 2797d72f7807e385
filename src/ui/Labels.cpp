/*
 * Builds a label in one call, with no text yet.
 */
#include "ui/Labels.h"

#include "ui/Appearance.h"

#include <QLabel>

namespace ui {

// The parent owns the label; with a null parent the caller does.
QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &frame, const QFont &font, const QColor &color,
                  Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(frame);
    label->setFont(font);
    label->setAlignment(alignment);
    Appearance::setTextColor(label, color);
    return label;
}

} // namespace ui
