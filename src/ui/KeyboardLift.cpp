/*
 * Turns the application's focus changes into moves of the view: losing a field brings it back to
 * 0, gaining one lifts it if needed. Only fields inside the view count.
 */
#include "ui/KeyboardLift.h"

#include "ui/Animations.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace ui {

KeyboardLift::KeyboardLift(QWidget *view) : QObject(view), m_view(view)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // As on the phone: the field left ends its editing before the next one begins.
        if (isFieldOfView(old))
            endEditing();
        if (isFieldOfView(now))
            beginEditing(now);
    });
}

int KeyboardLift::liftFor(int fieldTop, int viewHeight)
{
    // In a view 480 high the keyboard starts at 264: a field at 300 needs 300 + 32 - 264 = 68,
    // while one at 200 gives -32 and so 0.
    return std::max(0, fieldTop + kFieldMargin - (viewHeight - kKeyboardHeight));
}

bool KeyboardLift::isFieldOfView(const QWidget *widget) const
{
    return widget && m_view && m_view->isAncestorOf(widget)
        && (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget));
}

void KeyboardLift::beginEditing(QWidget *field)
{
    if (!m_view || !field)
        return;
    // Measured within the view, so a lift already in place does not change the result.
    const int d = liftFor(field->mapTo(m_view, QPoint(0, 0)).y(), m_view->height());
    if (d > 0)
        moveViewTo(-d);
}

void KeyboardLift::endEditing()
{
    moveViewTo(0);
}

void KeyboardLift::moveViewTo(int top)
{
    if (m_view && m_view->y() != top)
        Animations::animate(m_view, "pos", QPoint(m_view->x(), top), kAnimationMs);
}

} // namespace ui
