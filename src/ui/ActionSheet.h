#pragma once

#include "ui/Appearance.h"

#include <QPointer>
#include <QWidget>

namespace ui {

class TouchMask;

// A panel that slides up from the bottom of the window over a dimmed mask, on
// the window's panel layer. The screen gives it its content (the picture
// source sheet, the date picker ...); a tap outside the panel hides it and
// emits tappedOutside. Hidden, it is deleted.
class ActionSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlideMs = 300;

    // The content's height is the panel's; its width becomes the window's.
    // The mask dims the window with the given colour; the panel slides in
    // and out in slideMs.
    explicit ActionSheet(QWidget *content, const QColor &dim = Appearance::kSheetDim, int slideMs = kSlideMs);

    void showSheet();
    void hideSheet(bool animated = true);
    QWidget *content() const { return m_content; }
    QWidget *panel() const { return m_panel; }
    TouchMask *mask() const { return m_mask; }

signals:
    void tappedOutside();
    void hidden();

private:
    TouchMask *m_mask = nullptr;
    QWidget *m_panel = nullptr;
    QPointer<QWidget> m_content;
    int m_slideMs;
    bool m_hiding = false;
};

} // namespace ui
