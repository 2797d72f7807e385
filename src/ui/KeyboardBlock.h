#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

// Keeps the keyboard from what a touch-blocking widget covers. While the
// block is on, key presses and releases, shortcuts and input-method text meant
// for a widget stacked under the blocker in its window are dropped, and so are
// those sent to the blocker itself (Tab moves the focus nowhere). The blocker
// takes the focus from a covered widget, and a covered widget that gets the
// focus anyway (Tab from a widget above) hands it back. When the block ends,
// the widget that had the focus before gets it again, unless the focus has
// gone to a widget above meanwhile or the widget can no longer take it.
//
// The scope is the piece that comes and goes with the blocker: the blocker
// itself, or the sheet whose panel lies over its mask. What the scope holds
// over the blocker is not covered.
class KeyboardBlock : public QObject
{
    Q_OBJECT
public:
    KeyboardBlock(QWidget *blocker, QWidget *scope);
    ~KeyboardBlock() override;

    void setActive(bool active);
    bool isActive() const { return m_active; }
    // On exactly while the blocker is visible.
    void followVisibility();

    // Whether the widget lies under the blocker: an ancestor of it, or under
    // it (or inside something under it) in the stacking order of their window.
    bool covers(const QWidget *widget) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeFocus();
    void giveFocusBack();

    QWidget *m_blocker;
    QWidget *m_scope;
    QPointer<QWidget> m_focusBefore;
    bool m_active = false;
};

} // namespace ui
