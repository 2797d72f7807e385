#pragma once

class QWidget;

namespace ui {
class ImageView;
}

// The view helpers of Tool (the rest of Tool lives with the services).
namespace Tool {

// Swipe-to-reveal of a list cell: the cell holds a content view tagged 1000
// (resting at x 20) and an action view tagged 1001 (its delete button;
// hidden at rest). A left swipe shows the action view and moves the
// content to x -20 in 0.1 s, its buttons no longer taking touches; a right
// swipe or a tap on the cell closes it again. Call endGestureRecognizer on a
// reused cell before addGestureRecognizer, so that it starts closed.
void addGestureRecognizer(QWidget *cell);
void endGestureRecognizer(QWidget *cell);

// Shows a view: from 1.1 times its size and transparent to its size, opaque, in 0.3 s.
void startPopupAnimation(QWidget *view);
// Hides a view: to 1.2 times its size and transparent in 0.3 s, then removes it
// from its parent and deletes it (keep it in a QPointer).
void endPopupAnimation(QWidget *view);

// A full-screen picture "common_bg" at (0, 0); the caller puts it behind its content.
ui::ImageView *getBackgroundImg(QWidget *parent = nullptr);

} // namespace Tool
