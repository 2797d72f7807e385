/*
 * Runs property animations and keeps at most one per target and property in a shared registry. The
 * fades and popups are built on animate(), which replaces a running animation of the same
 * property. Opacity is animated on a graphics effect attached to the widget, not on the widget
 * itself. With animations switched off, values are set and completions called before animate()
 * returns, so callers must cope with both timings.
 */
#include "ui/Animations.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRect>
#include <QWidget>

#include <map>
#include <utility>

namespace ui::Animations {

namespace {
bool g_enabled = true;

using Key = std::pair<const QObject *, QByteArray>;
// The target's address serves for comparison and is not dereferenced; the weak value turns null
// when an animation is deleted.
std::map<Key, QPointer<QPropertyAnimation>> &running()
{
    static std::map<Key, QPointer<QPropertyAnimation>> animations;
    return animations;
}

void forget(const Key &key, const QPropertyAnimation *animation)
{
    auto it = running().find(key);
    // A newer animation may already hold this key; its entry must stay when an older one reports
    // its end.
    if (it != running().end() && (it->second.isNull() || it->second == animation))
        running().erase(it);
}

// An effect of another kind counts as none, and is replaced when create is set.
QGraphicsOpacityEffect *opacityEffect(QWidget *widget, bool create)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect && create) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(1.0);
        widget->setGraphicsEffect(effect);
    }
    return effect;
}
} // namespace

bool enabled()
{
    return g_enabled;
}

void setEnabled(bool on)
{
    // The flag changes first, so animations started by completions inside finishAll() end at once.
    g_enabled = on;
    if (!on)
        finishAll();
}

void animate(QObject *target, const QByteArray &property, const QVariant &endValue, int durationMs,
             QEasingCurve easing, std::function<void()> completion)
{
    if (!target)
        return;
    const Key key{target, property};
    auto it = running().find(key);
    if (it != running().end()) {
        if (QPropertyAnimation *previous = it->second) {
            // Cut off before stopping, so a replaced animation's completion does not run. The
            // property stays where it was, and the new animation goes on from there.
            previous->disconnect();
            previous->stop();
            previous->deleteLater();
        }
        running().erase(it);
    }
    if (!g_enabled || durationMs <= 0) {
        target->setProperty(property.constData(), endValue);
        if (completion)
            completion();
        return;
    }
    // No start value is set, so it begins at the property's current value. As a child of the
    // target it is deleted with it, and then the completion does not run.
    auto *animation = new QPropertyAnimation(target, property, target);
    animation->setDuration(durationMs);
    animation->setEndValue(endValue);
    animation->setEasingCurve(easing);
    running()[key] = animation;
    QObject::connect(animation, &QAbstractAnimation::finished, target, [key, animation, completion] {
        // Removed before the completion runs, so that one may start a new animation of the same
        // property.
        forget(key, animation);
        animation->deleteLater();
        if (completion)
            completion();
    });
    QObject::connect(animation, &QObject::destroyed, [key, animation] { forget(key, animation); });
    animation->start();
}

qreal opacity(const QWidget *widget)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// A widget without an effect is already opaque, so a value of 1.0 creates none.
void setOpacity(QWidget *widget, qreal value)
{
    // Through animate(), so that a fade under way ends here instead of going on from this value.
    if (auto *effect = opacityEffect(widget, value < 1.0))
        animate(effect, "opacity", value, 0);
}

void fade(QWidget *widget, qreal endOpacity, int durationMs, std::function<void()> completion)
{
    animate(opacityEffect(widget, true), "opacity", endOpacity, durationMs, QEasingCurve::Linear,
            std::move(completion));
}

void fadeIn(QWidget *widget, int durationMs, std::function<void()> completion)
{
    fade(widget, 1.0, durationMs, [guard = QPointer<QWidget>(widget), completion = std::move(completion)] {
        // Queued: the effect may be the object whose animation is finishing now.
        if (guard)
            QMetaObject::invokeMethod(
                guard,
                [guard] {
                    auto *effect = opacityEffect(guard, false);
                    // A new fade may have begun since the call was queued; the effect goes only if
                    // it is fully opaque and idle.
                    if (effect && effect->opacity() >= 1.0 && !running().count({effect, "opacity"}))
                        guard->setGraphicsEffect(nullptr);
                },
                Qt::QueuedConnection);
        if (completion)
            completion();
    });
}

void finishAll()
{
    // Completions may start new animations; finish those too, a bounded number of rounds.
    for (int round = 0; round < 16 && !running().empty(); ++round) {
        // Completions add and remove registry entries, so the loop works on a copy; its weak
        // pointers cover animations deleted meanwhile.
        std::vector<QPointer<QPropertyAnimation>> snapshot;
        for (auto &[key, animation] : running())
            snapshot.push_back(animation);
        for (auto &animation : snapshot)
            if (animation && animation->state() == QAbstractAnimation::Running)
                animation->setCurrentTime(animation->totalDuration());
    }
}

bool isRunning(const QObject *target, const char *property)
{
    if (running().empty())
        return false;
    const auto it = running().find({target, QByteArray::fromRawData(property, qsizetype(qstrlen(property)))});
    return it != running().end() && it->second;
}

int runningCount()
{
    int n = 0;
    for (auto &[key, animation] : running())
        n += animation && animation->state() == QAbstractAnimation::Running;
    return n;
}

namespace {
constexpr int kPopupMs = 300;

// A 200 by 100 frame with factor 1.1 becomes 220 by 110 around the same centre.
QRect scaledAround(const QRect &r, qreal factor)
{
    QRect scaled(0, 0, qRound(r.width() * factor), qRound(r.height() * factor));
    scaled.moveCenter(r.center());
    return scaled;
}
} // namespace

void startPopupAnimation(QWidget *view)
{
    if (!view)
        return;
    // Widgets cannot be transformed: the popup grows from 1.1 times its frame.
    const QRect frame = view->geometry();
    view->setGeometry(scaledAround(frame, 1.1));
    // Made transparent before show(), or the popup would flash at full strength first.
    setOpacity(view, 0.0);
    view->show();
    animate(view, "geometry", frame, kPopupMs);
    fade(view, 1.0, kPopupMs);
}

// The view grows to 1.2 times its frame while it fades, then is detached and deleted, so callers
// must not use it afterwards. With animations off, it is already hidden on return.
void endPopupAnimation(QWidget *view)
{
    if (!view)
        return;
    const QRect frame = view->geometry();
    animate(view, "geometry", scaledAround(frame, 1.2), kPopupMs);
    fade(view, 0.0, kPopupMs, [view] {
        view->hide();
        view->setParent(nullptr);
        view->deleteLater();
    });
}

} // namespace ui::Animations
