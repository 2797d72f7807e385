/*
 * Keeps the content in a panel parked just below the window's bottom edge. showSheet() slides it
 * up while the mask fades in, and hideSheet() reverses both and then deletes the sheet, so a sheet
 * serves for one showing.
 */
#include "ui/ActionSheet.h"

#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/TouchMask.h"

namespace ui {

ActionSheet::ActionSheet(QWidget *content, const QColor &dim) : m_content(content)
{
    setObjectName("actionSheet");
    AppWindow *window = AppWindow::current();
    if (window) {
        window->addToLayer(this, AppWindow::Layer::Panel);
        setGeometry(window->rect());
    }
    m_mask = new TouchMask(this, dim);
    m_mask->setGeometry(rect());
    connect(m_mask, &TouchMask::tapped, this, [this] {
        emit tappedOutside();
        hideSheet();
    });
    // Made after the mask and so stacked above it: a tap on the panel doesn't reach the mask and
    // close the sheet.
    m_panel = new QWidget(this);
    m_panel->setObjectName("actionSheetPanel");
    const int h = content ? content->height() : 0;
    m_panel->setGeometry(0, height(), width(), h);
    if (content) {
        content->setParent(m_panel);
        content->setGeometry(0, 0, width(), h);
    }
    QWidget::hide();
}

void ActionSheet::showSheet()
{
    QWidget::show();
    raise();
    Animations::setOpacity(m_mask, 0.0);
    Animations::fade(m_mask, 1.0, kSlideMs);
    m_panel->move(0, height());
    Animations::animate(m_panel, "pos", QPoint(0, height() - m_panel->height()), kSlideMs, QEasingCurve::OutCubic);
}

void ActionSheet::hideSheet(bool animated)
{
    // A second call would replace the slide under way and drop its completion.
    if (m_hiding)
        return;
    m_hiding = true;
    const int ms = animated ? kSlideMs : 0;
    Animations::fade(m_mask, 0.0, ms);
    // With 0 ms the completion runs inside this call, so hidden() is emitted before hideSheet()
    // returns.
    Animations::animate(m_panel, "pos", QPoint(0, height()), ms, QEasingCurve::InCubic, [this] {
        QWidget::hide();
        emit hidden();
        deleteLater();
    });
}

} // namespace ui
