/*
 * Builds child widgets in layers, so that a change to a lower builder reaches the ones above it.
 * The overloads that take a text call the ones without, a caption starts as a label, and a titled
 * button starts as a plain button that already has its action and pictures. Each builder hands
 * back a widget made with the given parent. Error texts take another path: they create no widget
 * here and go to the one shared overlay.
 */
#include "ui/Widgets.h"

#include "ui/AnswerWait.h"
#include "ui/ImageButton.h"
#include "ui/StatusOverlay.h"

#include <QLabel>

#include <utility>

namespace ui::Widgets {

QLabel *label(QWidget *parent, const QString &name, const QRect &frame, const QFont &font, const QColor &color,
              Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // QLabel's default, Qt::AutoText, would render a string such as "<b>x</b>" as markup.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(frame);
    label->setFont(font);
    label->setAlignment(alignment);
    Appearance::setTextColor(label, color);
    return label;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &frame, const QFont &font,
              const QColor &color, Qt::Alignment alignment)
{
    QLabel *shown = label(parent, name, frame, font, color, alignment);
    shown->setText(text);
    return shown;
}

QLabel *caption(QWidget *parent, const QString &name, const QRect &frame, const QFont &font, const QColor &color,
                Qt::Alignment alignment)
{
    QLabel *named = label(parent, name, frame, font, color, alignment);
    // A press that a QLabel ignores goes on to its parent, not to a sibling lying beneath it, so
    // without this attribute the covered control would get nothing.
    named->setAttribute(Qt::WA_TransparentForMouseEvents);
    return named;
}

QLabel *caption(QWidget *parent, const QString &name, const QString &text, const QRect &frame, const QFont &font,
                const QColor &color, Qt::Alignment alignment)
{
    QLabel *named = caption(parent, name, frame, font, color, alignment);
    named->setText(text);
    return named;
}

ImageButton *button(QWidget *parent, const QString &name, const QRect &frame, std::function<void()> action,
                    const ButtonLook &look)
{
    auto *button = ImageButton::make(frame.size(), std::move(action), parent);
    button->setObjectName(name);
    // The frame is applied in two parts: QRect(10, 20, 100, 40) gives make() the size 100 x 40 and
    // move() the point (10, 20).
    button->move(frame.topLeft());
    const std::pair<QString, ImageButton::State> backgrounds[] = {
        {look.background, ImageButton::Normal},
        {look.highlighted, ImageButton::Highlighted},
        {look.selected, ImageButton::Selected},
        {look.disabled, ImageButton::Disabled},
    };
    // States without a picture are skipped, so a default look makes no call here, and a look with
    // only a background makes one, for Normal.
    for (const auto &[picture, state] : backgrounds)
        if (!picture.isEmpty())
            button->setBackgroundImage(picture, state);
    if (!look.image.isEmpty())
        button->setImage(look.image);
    // isNull() holds only when all four margins are 0, so zero insets count as not given.
    if (!look.insets.isNull())
        button->setContentInsets(look.insets);
    return button;
}

ImageButton *titleButton(QWidget *parent, const QString &name, const QString &title, const QRect &frame,
                         const QFont &font, const QColor &color, std::function<void()> action, const ButtonLook &look)
{
    ImageButton *titled = button(parent, name, frame, std::move(action), look);
    titled->setTitle(title);
    titled->setTitleColor(color);
    titled->setTitleFont(font);
    return titled;
}

ImageButton *roundButton(QWidget *parent, const QString &name, const QString &title, const QRect &frame,
                         std::function<void()> action)
{
    // The fields not named stay empty, so only the Normal background is set. Designated
    // initialisers must follow the order in which ButtonLook declares its fields.
    return titleButton(parent, name, title, frame, Appearance::systemFont(15), Appearance::kOrange, std::move(action),
                       {.background = QStringLiteral("round_white_normal")});
}

void showError(const QString &text)
{
    showError(text, AnswerWait::kTextShownMs);
}

void showError(const QString &text, int durationMs)
{
    StatusOverlay::shared().showError(text, durationMs);
}

} // namespace ui::Widgets
