#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

class ScrollView;

// Keeps the field being edited in sight on a scrolling form: when a widget
// inside the scroll view takes the focus (a tap, or the Tab key), the view
// scrolls the least distance that shows it with a margin around it. The
// desktop has no soft keyboard to cover the form, so the visible part is the
// scroll view itself. Made by the screen with itself as the owner.
class KeyboardAvoider : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMargin = 10;

    KeyboardAvoider(ScrollView *scrollView, QObject *owner);

private:
    void focusChanged(QWidget *now);

    QPointer<ScrollView> m_scrollView;
};

} // namespace ui
