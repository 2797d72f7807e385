/*
 * Builds the buttons and text fields of the account forms and opens and closes their drop-down
 * lists. No flag records whether a list is open: setDropDownOpen animates the list's height and
 * isDropDownOpen reads it back, so code that resizes a list also changes what counts as open.
 */
#include "ui/FormWidgets.h"

#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Widgets.h"

#include <QLineEdit>

namespace ui::FormWidgets {

ImageButton *wideButton(const QString &title, QWidget *parent)
{
    auto *button = new ImageButton(parent);
    button->setBackgroundImage(QStringLiteral("blue_btn_normal"), ImageButton::Normal);
    button->setBackgroundImage(QStringLiteral("blue_btn_selected"), ImageButton::Highlighted);
    button->setTitle(title);
    button->setTitleColor(Appearance::kWhite);
    button->setTitleFont(Appearance::systemFont(16));
    return button;
}

QLineEdit *inputField(const QString &placeholder, const QRect &frame, QWidget *parent)
{
    // The picture is made before the field because siblings stack in creation order; the other way
    // round it would cover the field. The caller gets the field alone, so hiding or moving it
    // leaves the picture where it is.
    auto *background = new ImageView(QStringLiteral("login_input_bg"), parent);
    background->setGeometry(frame);
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; padding-left: 12px; }")
                             .arg(Appearance::kInputText.name()));
    field->setGeometry(frame);
    return field;
}

QLineEdit *passwordField(const QString &placeholder, const QRect &frame, QWidget *parent)
{
    QLineEdit *field = inputField(placeholder, frame, parent);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

void setDropDownOpen(ImageButton *arrows, QWidget *list, bool open)
{
    const QString arrow = open ? QStringLiteral("arrows_up") : QStringLiteral("arrows_down");
    arrows->setImage(arrow + QStringLiteral("_normal"), ImageButton::Normal);
    arrows->setImage(arrow + QStringLiteral("_selected"), ImageButton::Highlighted);
    QRect frame = list->geometry();
    frame.setHeight(open ? kDropDownHeight : 0);
    Animations::animate(list, "geometry", frame, kDropDownMs);
}

bool isDropDownOpen(const QWidget *list)
{
    // A null list counts as closed. A list part-way through closing, say at height 40, still
    // counts as open.
    return list && list->height() != 0;
}

bool passes(const QString &failure)
{
    if (failure.isEmpty())
        return true;
    Widgets::showError(failure);
    return false;
}

} // namespace ui::FormWidgets
