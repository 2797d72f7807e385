/*
 * Follows the application's focus changes and scrolls the form to the widget that gains focus;
 * focus outside the content is ignored.
 */
#include "ui/KeyboardAvoider.h"

#include "ui/ScrollView.h"

#include <QApplication>
#include <QWidget>

namespace ui {

KeyboardAvoider::KeyboardAvoider(ScrollView *scrollView, QObject *owner) : QObject(owner), m_scrollView(scrollView)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
}

void KeyboardAvoider::focusChanged(QWidget *now)
{
    if (!m_scrollView || !now)
        return;
    QWidget *content = m_scrollView->contentView();
    if (!content->isAncestorOf(now))
        return;
    // In content coordinates, a field 30 high at y = 200 asks for 190 to 240.
    const QRect field(now->mapTo(content, QPoint(0, 0)), now->size());
    m_scrollView->scrollRectToVisible(field.adjusted(0, -kMargin, 0, kMargin), true);
}

} // namespace ui
