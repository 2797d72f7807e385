/*
 * Blocks keyboard input by filtering the events of the whole application while it is on. Switching
 * it on installs the filter and moves the focus to the blocker; switching it off removes the
 * filter and returns the focus. Both the filter and the focus handling rest on covers(), which
 * decides by stacking order whether a widget lies under the blocker.
 */
#include "ui/KeyboardBlock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace ui {

namespace {

bool isKeyboardEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// The widget a keyboard event is meant for: its receiver, or the widget a
// shortcut belongs to.
const QWidget *keyboardTarget(const QObject *receiver, const QEvent *event)
{
    if (auto *widget = qobject_cast<const QWidget *>(receiver))
        return widget;
    // A QShortcut is no widget and receives its event itself, so its parent stands for it.
    if (event->type() == QEvent::Shortcut && receiver->parent())
        return qobject_cast<const QWidget *>(receiver->parent());
    return nullptr;
}

} // namespace

KeyboardBlock::KeyboardBlock(QWidget *blocker, QWidget *scope) : QObject(blocker), m_blocker(blocker), m_scope(scope) {}

KeyboardBlock::~KeyboardBlock()
{
    if (m_active)
        QCoreApplication::instance()->removeEventFilter(this);
}

void KeyboardBlock::followVisibility()
{
    // This filter sits on the blocker itself, so its Show is noticed while the application-wide
    // filter is off.
    m_blocker->installEventFilter(this);
    setActive(m_blocker->isVisible());
}

void KeyboardBlock::setActive(bool active)
{
    // A Hide can come through both filters; the second call ends here, so the focus is given back
    // once.
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        QCoreApplication::instance()->installEventFilter(this);
        takeFocus();
    } else {
        QCoreApplication::instance()->removeEventFilter(this);
        giveFocusBack();
    }
}

bool KeyboardBlock::covers(const QWidget *widget) const
{
    if (!widget || widget->window() != m_blocker->window() || widget == m_blocker || m_blocker->isAncestorOf(widget))
        return false;
    // Where the two branches part, the later child of the parent lies above the earlier.
    const QWidget *level = m_blocker;
    // Climbs from the blocker to the first ancestor that also holds the widget, then compares the
    // two branches there. With children [form, blocker, alert], a field in the form has branch 0
    // against 1 and is covered; a button in the alert has 2 and is not.
    while (const QWidget *parent = level->parentWidget()) {
        if (parent->isAncestorOf(widget)) {
            const QWidget *branch = widget;
            while (branch->parentWidget() != parent)
                branch = branch->parentWidget();
            return parent->children().indexOf(branch) < parent->children().indexOf(level);
        }
        level = parent;
    }
    return true; // an ancestor of the blocker, drawn under it
}

void KeyboardBlock::takeFocus()
{
    QWidget *focus = m_blocker->window()->focusWidget();
    // A widget above (an alert's field) keeps the focus it has.
    if (focus && focus != m_blocker && !covers(focus))
        return;
    // The blocker is not remembered as its own predecessor; with null stored, giving back clears
    // its focus.
    m_focusBefore = focus == m_blocker ? nullptr : focus;
    m_blocker->setFocus(Qt::OtherFocusReason);
}

void KeyboardBlock::giveFocusBack()
{
    // Emptied before any return below, so that a later block cannot restore a widget from this
    // one.
    QWidget *const before = m_focusBefore;
    m_focusBefore = nullptr;
    QWidget *focus = m_blocker->window()->focusWidget();
    const bool focusIsOurs = !focus || focus == m_scope || m_scope->isAncestorOf(focus) || covers(focus);
    if (!focusIsOurs)
        return;
    if (before && before->isVisible() && before->isEnabled())
        before->setFocus(Qt::OtherFocusReason);
    else if (focus == m_blocker)
        m_blocker->clearFocus();
}

bool KeyboardBlock::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_blocker && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        setActive(event->type() == QEvent::Show);
        return false;
    }
    if (!m_active)
        return false;
    // The focus may move again before the queued call runs, so it checks both the block and the
    // focus anew.
    if (event->type() == QEvent::FocusIn) {
        // Handed back once the focus change is over.
        if (covers(qobject_cast<QWidget *>(watched)))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_active && covers(m_blocker->window()->focusWidget()))
                        m_blocker->setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
        return false;
    }
    if (!isKeyboardEvent(event))
        return false;
    const QWidget *target = keyboardTarget(watched, event);
    if (target != m_blocker && !covers(target))
        return false;
    // Acceptance matters as well as the return value: Qt offers an ignored key press to the parent
    // widget next, and an accepted ShortcutOverride keeps the key from firing a shortcut.
    event->accept();
    return true;
}

} // namespace ui
