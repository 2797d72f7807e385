#pragma once

#include "ui/Appearance.h"

#include <QColor>
#include <QWidget>

// A widget over its parent's whole area that takes every mouse event, so that
// nothing below it can be touched, and, while it is shown, every key meant for
// what it covers (KeyboardBlock); optionally tinted. tapped() reports a
// click on the mask itself (to close a sheet by tapping outside it).
namespace ui {

// Mouse presses, releases, moves and the wheel: what a touch-blocking widget takes.
bool isTouchEvent(const QEvent *event);

class TouchMask : public QWidget
{
    Q_OBJECT
public:
    explicit TouchMask(QWidget *parent, const QColor &tint = Appearance::kClear);
    void setTint(const QColor &tint);
    QColor tint() const { return m_tint; }

signals:
    void tapped();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
};

} // namespace ui
