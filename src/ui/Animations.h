#pragma once

#include <QByteArray>
#include <QEasingCurve>
#include <QVariant>

#include <functional>

class QWidget;

// Every animation of the screens goes through here, so that one switch turns
// them off: then each animation jumps to its end value at once and its
// completion runs before animate() returns (tests see end states at once).
// A new animation of the same property of the same object replaces the
// running one, whose completion is then dropped.
namespace ui::Animations {

bool enabled();
void setEnabled(bool on);

void animate(QObject *target, const QByteArray &property, const QVariant &endValue, int durationMs,
             QEasingCurve easing = QEasingCurve::Linear, std::function<void()> completion = {});

// Opacity of a widget, through a QGraphicsOpacityEffect made on first use;
// setting it ends a fade of that widget under way.
qreal opacity(const QWidget *widget);
void setOpacity(QWidget *widget, qreal opacity);
void fade(QWidget *widget, qreal endOpacity, int durationMs, std::function<void()> completion = {});
// A fade to fully opaque after which the widget loses its opacity effect
// (soon after, once no fade of it runs): a widget that keeps one is drawn
// with traces of what it showed before. For pages and rows that fade in.
void fadeIn(QWidget *widget, int durationMs, std::function<void()> completion = {});

// Shows a view: from 1.1 times its size and transparent to its size, opaque, in 0.3 s.
void startPopupAnimation(QWidget *view);
// Hides a view: to 1.2 times its size and transparent in 0.3 s, then removes it
// from its parent and deletes it (keep it in a QPointer).
void endPopupAnimation(QWidget *view);
// Whether an animation of that property of that object is under way.
bool isRunning(const QObject *target, const char *property);

// Jumps every running animation to its end and runs the completions (tests
// that keep animations on, and screens that must settle before they change).
void finishAll();
int runningCount();

} // namespace ui::Animations
