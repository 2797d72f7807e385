#pragma once

class QWidget;

// Swipe-to-reveal of a list cell: the cell holds a content view tagged 1000
// (resting at x 20) and an action view tagged 1001 (its delete button;
// hidden at rest). A left swipe shows the action view and moves the
// content to x -20 in 0.1 s, its buttons no longer taking touches; a right
// swipe or a tap on the cell closes it again. Call endGestureRecognizer on a
// reused cell before addGestureRecognizer, so that it starts closed.
namespace ui::SwipeToReveal {

void addGestureRecognizer(QWidget *cell);
void endGestureRecognizer(QWidget *cell);

} // namespace ui::SwipeToReveal
