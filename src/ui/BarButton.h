#pragma once

#include "ui/ImageButton.h"
#include "ui/ViewController.h"

#include <QObject>
#include <QRect>

#include <functional>

// Navigation-bar buttons. A bar item is the button itself: hand it to
// NavigationItem::setLeftView or setRightView. The action runs on touch-up
// inside while the target lives.
namespace ui::BarButton {

// A picture button: the normal picture, and the highlighted one while pressed.
ImageButton *imagePair(const QString &normal, const QString &highlighted, const QSize &size, QObject *target,
                       std::function<void()> action);

// The back button of a pushed screen: the pictures "nav_back_normal" and,
// while pressed, "nav_back_selected" (objectName "backButton").
ImageButton *back(QObject *target, std::function<void()> action);
// A titled button over the backgrounds "<imgName>_normal" and, while pressed,
// "<imgName>_selected": white bold 13-point title.
ImageButton *barItemWithTitle(const QString &title, const QString &imgName, const QRect &frame, QObject *target,
                              std::function<void()> action);

// The bar of an editor or a picker: the back button on the left and "完成"
// over "nav_btn" (50 x 45, objectName "doneButton") on the right.
void setBackAndDone(NavigationItem &item, QObject *target, std::function<void()> onBack,
                    std::function<void()> onDone);
// The same bar for the room and group editors, whose "完成" is 50 x 44 with
// a regular 15-point title.
void setBackAndEditorDone(NavigationItem &item, QObject *target, std::function<void()> onBack,
                          std::function<void()> onDone);

} // namespace ui::BarButton
