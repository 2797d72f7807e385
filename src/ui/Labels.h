#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace ui {

// A label as the screens lay them out: named (its objectName), at a frame,
// in a font and colour, showing its text as plain text (texts from peers and
// users are never rich text).
QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &frame, const QFont &font,
                  const QColor &color = Qt::black, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

} // namespace ui
