#pragma once

#include "ui/Appearance.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QRect>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

// The widgets every screen is built of: labels, buttons and the error text.
// Each widget is named (its objectName) and placed at its frame.
namespace ui {

class ImageButton;

namespace Widgets {

// A label in a font and colour, showing its text as plain text (texts from
// peers and users are never rich text).
QLabel *label(QWidget *parent, const QString &name, const QRect &frame, const QFont &font,
              const QColor &color = Appearance::kBlack, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// The same label showing text.
QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &frame, const QFont &font,
              const QColor &color = Appearance::kBlack, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// A label over the control it names: touches go through it to the control.
QLabel *caption(QWidget *parent, const QString &name, const QRect &frame, const QFont &font,
                const QColor &color = Appearance::kBlack, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
QLabel *caption(QWidget *parent, const QString &name, const QString &text, const QRect &frame, const QFont &font,
                const QColor &color = Appearance::kBlack, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// The pictures of a button: its image, the backgrounds of its states (none
// where empty) and the insets of its image.
struct ButtonLook
{
    QString image;
    QString background;
    QString highlighted;
    QString selected;
    QString disabled;
    QMargins insets;
};

// A button whose tap runs action.
ImageButton *button(QWidget *parent, const QString &name, const QRect &frame, std::function<void()> action = {},
                    const ButtonLook &look = {});
// A button with a title in a font and colour.
ImageButton *titleButton(QWidget *parent, const QString &name, const QString &title, const QRect &frame,
                         const QFont &font, const QColor &color, std::function<void()> action = {},
                         const ButtonLook &look = {});
// The round white button with an orange title of the control pages.
ImageButton *roundButton(QWidget *parent, const QString &name, const QString &title, const QRect &frame,
                         std::function<void()> action = {});

// The error text of a screen, over everything, for AnswerWait::kTextShownMs
// (1.0 s) unless told.
void showError(const QString &text);
void showError(const QString &text, int durationMs);

} // namespace Widgets

} // namespace ui
