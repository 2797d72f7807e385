#pragma once

#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>


namespace ui {

// A one-line text that runs from right to left through its parent, which
// clips it: roll() sizes the label to its text (sizeToText), puts it at the
// start x and moves it, linearly, until its end has passed x 0, again and
// again (999999 times). Each roll() starts anew. With animations off the
// text stays at the start; the run's figures can still be read.
class MarqueeLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kLoops = 999999;

    explicit MarqueeLabel(QWidget *parent = nullptr);

    // The label's size := its text's in its font, measured within a width of
    // 9999 and its present height, words wrapped; its position stays.
    void sizeToText();
    void roll(int startX, int durationMs);
    void stopRolling();

    bool isRolling() const { return m_rolling; }
    int rollStartX() const { return m_startX; }
    int rollEndX() const { return -width(); }
    int rollDurationMs() const { return m_durationMs; }
    QPropertyAnimation *animation() const { return m_animation; } // none while animations are off

private:
    QPointer<QPropertyAnimation> m_animation;
    bool m_rolling = false;
    int m_startX = 0;
    int m_durationMs = 0;
};

} // namespace ui
