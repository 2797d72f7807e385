/*
 * Rolls a line of text sideways by animating the label's position in a loop. Set the text and font
 * first, then call sizeToText(), then roll().
 */
#include "ui/MarqueeLabel.h"

#include "ui/Animations.h"

#include <QFontMetrics>
#include <QPropertyAnimation>

namespace ui {

MarqueeLabel::MarqueeLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void MarqueeLabel::sizeToText()
{
    setWordWrap(true);
    // The 9999 width leaves room for long text, so that normally only its own line breaks split
    // it.
    const QRect bounds = QFontMetrics(font()).boundingRect(QRect(0, 0, 9999, height()), Qt::TextWordWrap | Qt::TextExpandTabs, text());
    resize(bounds.size());
}

void MarqueeLabel::roll(int startX, int durationMs)
{
    // Comes first because it clears m_rolling, and because two animations must not drive the same
    // position.
    stopRolling();
    m_rolling = true;
    m_startX = startX;
    m_durationMs = durationMs;
    // A run of 999999 loops has no end state to jump to: with animations off it does not start.
    if (!Animations::enabled() || durationMs <= 0) {
        move(0, y());
        return;
    }
    move(startX, y());
    m_animation = new QPropertyAnimation(this, "pos", this);
    m_animation->setStartValue(QPoint(startX, y()));
    m_animation->setEndValue(QPoint(rollEndX(), y()));
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    m_animation->setLoopCount(kLoops);
    m_animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MarqueeLabel::stopRolling()
{
    m_rolling = false;
    if (m_animation)
        m_animation->stop();
}

} // namespace ui
