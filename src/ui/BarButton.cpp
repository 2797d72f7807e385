/*
 * Makes picture buttons for navigation bars and places a back and a done button in a navigation
 * item. Each builder wires its click through one helper, which ties the action to the life of its
 * target.
 */
#include "ui/BarButton.h"

#include "ui/Appearance.h"

#include <QPointer>

namespace ui::BarButton {

namespace {
void connectAction(ImageButton *button, QObject *target, std::function<void()> action)
{
    // Calling an empty std::function would throw, so a button without an action stays unconnected.
    if (!action)
        return;
    // The target is the connection's context: once it is destroyed the action no longer runs, so
    // it may capture the target. Without a target the button takes that part.
    QObject::connect(button, &QAbstractButton::clicked, target ? target : button,
                     [action = std::move(action)] { action(); });
}
} // namespace

ImageButton *imagePair(const QString &normal, const QString &highlighted, const QSize &size, QObject *target,
                       std::function<void()> action)
{
    auto *button = new ImageButton;
    button->resize(size);
    button->setImage(normal);
    button->setImage(highlighted, ImageButton::Highlighted);
    connectAction(button, target, std::move(action));
    return button;
}

ImageButton *back(QObject *target, std::function<void()> action)
{
    ImageButton *button = imagePair(QStringLiteral("nav_back_normal"), QStringLiteral("nav_back_selected"),
                                    QSize(34, 44), target, std::move(action));
    button->setObjectName(QStringLiteral("backButton"));
    return button;
}

ImageButton *barItemWithTitle(const QString &title, const QString &imgName, const QRect &frame, QObject *target,
                              std::function<void()> action)
{
    auto *button = new ImageButton;
    button->setGeometry(frame);
    // The picture names come from one stem: "nav_btn" gives "nav_btn_normal" and
    // "nav_btn_selected".
    button->setBackgroundImage(QStringLiteral("%1_normal").arg(imgName));
    button->setBackgroundImage(QStringLiteral("%1_selected").arg(imgName), ImageButton::Highlighted);
    button->setTitle(title);
    button->setTitleColor(Appearance::kWhite);
    button->setTitleFont(Appearance::systemFont(13, true));
    connectAction(button, target, std::move(action));
    return button;
}

namespace {
// Returns the done button, already placed on the right of the item, so that a caller can still
// restyle it.
ImageButton *setBackAndDoneOfHeight(NavigationItem &item, int height, QObject *target, std::function<void()> onBack,
                                    std::function<void()> onDone)
{
    item.setLeftView(back(target, std::move(onBack)));
    ImageButton *doneButton = barItemWithTitle(QStringLiteral("完成"), QStringLiteral("nav_btn"), {0, 0, 50, height},
                                               target, std::move(onDone));
    doneButton->setObjectName(QStringLiteral("doneButton"));
    item.setRightView(doneButton);
    return doneButton;
}
} // namespace

void setBackAndDone(NavigationItem &item, QObject *target, std::function<void()> onBack, std::function<void()> onDone)
{
    setBackAndDoneOfHeight(item, 45, target, std::move(onBack), std::move(onDone));
}

void setBackAndEditorDone(NavigationItem &item, QObject *target, std::function<void()> onBack,
                          std::function<void()> onDone)
{
    // One pixel lower than the other done button, and with a plain 15 font in place of the bold 13
    // set by barItemWithTitle.
    setBackAndDoneOfHeight(item, 44, target, std::move(onBack), std::move(onDone))
        ->setTitleFont(Appearance::systemFont(15));
}

} // namespace ui::BarButton
