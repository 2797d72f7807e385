/*
 * Shows one state at a time over the window. The show functions end in showKind(), which records
 * kind, text and mask, brings the overlay to the front and sets the keyboard block and the spinner
 * to match; paintEvent() then draws from that record alone. dismiss() clears the record first and
 * fades afterwards, so isShown() tells of the state and not of the widget's visibility.
 */
#include "ui/StatusOverlay.h"

#include "ui/Animations.h"
#include "ui/AppWindow.h"
#include "ui/Appearance.h"
#include "ui/KeyboardBlock.h"
#include "ui/TouchMask.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <algorithm>

namespace ui {

StatusOverlay::StatusOverlay(QWidget *window) : QWidget(window), m_keyboard(new KeyboardBlock(this, this))
{
    setObjectName("statusOverlay");
    if (window)
        setGeometry(window->rect());
    hide();
}

StatusOverlay &StatusOverlay::shared()
{
    if (AppWindow *window = AppWindow::current())
        return *window->statusOverlay();
    // Without a window the texts go nowhere; the state is still kept.
    static StatusOverlay *const detached = new StatusOverlay(nullptr);
    // Made on first use and never deleted, so no widget destructor runs for it at process exit.
    return *detached;
}

StatusPresenter &StatusOverlay::presenter()
{
    // Each call looks up shared() anew, so the presenter follows the current window and holds no
    // overlay of its own.
    struct OverlayPresenter : StatusPresenter
    {
        void showError(const QString &text, int durationMs) override { shared().showError(text, durationMs); }
        void showSuccess(const QString &text, int durationMs) override { shared().showSuccess(text, durationMs); }
        void dismiss() override { shared().dismiss(); }
        bool isBusy() const override { return shared().kind() == Kind::Busy; }
    };
    static OverlayPresenter overlayPresenter;
    return overlayPresenter;
}

int StatusOverlay::defaultDuration(const QString &text)
{
    // Half a second plus 60 ms for each UTF-16 unit, held between 1 and 5 seconds: 5 units give
    // 800, raised to 1000; 20 give 1700; from 75 on it stays at 5000.
    return std::clamp(500 + int(text.size()) * 60, 1000, 5000);
}

void StatusOverlay::showKind(Kind kind, const QString &text, Mask mask)
{
    m_dismissTimer.stop();
    m_kind = kind;
    ++m_stateId;
    m_text = text;
    m_mask = mask;
    // Without a mask, mouse events pass to the widgets beneath although the overlay covers the
    // whole window.
    setAttribute(Qt::WA_TransparentForMouseEvents, mask == Mask::None);
    // Also ends a fade-out of the previous text, which would take this one with it.
    Animations::setOpacity(this, 1.0);
    // The detached overlay stops here: its state is already recorded, but the keyboard block and
    // the spinner stay untouched.
    if (!parentWidget())
        return;
    // Size and stacking are renewed on each showing, since the window may have been resized or
    // given new children since the last one.
    setGeometry(parentWidget()->rect());
    show();
    raise();
    m_keyboard->setActive(mask != Mask::None);
    // With animations off the busy arc is still drawn, only without turning.
    if (kind == Kind::Busy && Animations::enabled()) {
        if (!m_spinner) {
            m_spinner = new QVariantAnimation(this);
            m_spinner->setStartValue(0.0);
            m_spinner->setEndValue(360.0);
            m_spinner->setDuration(900);
            m_spinner->setLoopCount(-1);
            connect(m_spinner, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                m_spinAngle = v.toReal();
                update();
            });
        }
        // Starting an animation that is already running does nothing, so a second busy state in a
        // row doesn't make the arc jump.
        m_spinner->start();
    } else if (m_spinner) {
        m_spinner->stop();
    }
    update();
}

void StatusOverlay::showBusy(const QString &text, Mask mask)
{
    showKind(Kind::Busy, text, mask);
}

void StatusOverlay::showSuccess(const QString &text, int durationMs)
{
    // The mask in force stays, as the platform's overlay keeps it.
    showKind(Kind::Success, text, isShown() ? m_mask : Mask::None);
    dismissAfter(durationMs > 0 ? durationMs : defaultDuration(text));
}

void StatusOverlay::showError(const QString &text, int durationMs)
{
    showKind(Kind::Error, text, isShown() ? m_mask : Mask::None);
    dismissAfter(durationMs > 0 ? durationMs : defaultDuration(text));
}

void StatusOverlay::showWithStatus(const QString &text, Mask mask, int durationMs)
{
    // The duration goes on as given; the default from the text's length is for success and error
    // texts only.
    showBusy(text, mask);
    dismissAfter(durationMs);
}

void StatusOverlay::dismissAfter(int ms)
{
    m_dismissTimer.singleShot(this, ms, [this] { dismiss(); });
}

void StatusOverlay::dismiss()
{
    m_dismissTimer.stop();
    if (!isShown())
        return;
    // The state is cleared before the fade begins, so that touches and typing get through at once
    // and not 150 ms later.
    m_kind = Kind::Hidden;
    m_text.clear();
    m_mask = Mask::None;
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_keyboard->setActive(false);
    if (m_spinner)
        m_spinner->stop();
    Animations::fade(this, 0.0, fadeMs, [this] {
        // A text shown during the fade sets m_kind again; hiding the widget then would take the
        // new text away.
        if (!isShown())
            hide();
    });
}

bool StatusOverlay::event(QEvent *event)
{
    // Accepted and ended here, so that a touch on a masked window doesn't travel on to the parent
    // widget.
    if (blocksTouches() && isTouchEvent(event)) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

namespace {
constexpr int kIconHeight = 64;   // the panel's top down to its text
constexpr int kTextMargin = 10;   // beside and below the text
constexpr int kWindowMargin = 20; // the least room between the panel and the window's edges
} // namespace

// The text is measured at the widest the window allows, then the panel shrinks to fit it. In a
// window 320 wide, text may take 260: a line of 200 x 40 gives a panel of 220 x 114, a short one
// of 50 x 18 the minimum of 140 x 100. In a window under 180 wide the minimum wins over the
// margins.
QRect StatusOverlay::panelRect() const
{
    const int narrowest = m_text.isEmpty() ? 100 : 140;
    int panelWidth = narrowest;
    int textHeight = 0;
    if (!m_text.isEmpty()) {
        const int widestText = std::max(narrowest, width() - 2 * kWindowMargin) - 2 * kTextMargin;
        const QRect text = fontMetrics().boundingRect(QRect(0, 0, widestText, 10000), kTextFlags, m_text);
        panelWidth = std::max(narrowest, text.width() + 2 * kTextMargin);
        textHeight = text.height();
    }
    QRect panel(0, 0, panelWidth, std::max(100, kIconHeight + textHeight + kTextMargin));
    panel.moveCenter(rect().center());
    return panel;
}

// Must undo exactly what panelRect() added around the text, or the text would wrap differently
// from how it was measured: a panel of 220 x 114 gives back 200 x 40.
QRect StatusOverlay::textRect() const
{
    return panelRect().adjusted(kTextMargin, kIconHeight, -kTextMargin, -kTextMargin);
}

void StatusOverlay::paintEvent(QPaintEvent *)
{
    if (!isShown())
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRect panel = panelRect();
    if (m_mask == Mask::Black) {
        painter.fillRect(rect(), Appearance::kDimHalf);
    } else if (m_mask == Mask::Gradient) {
        // Clear at the centre and darkest at two thirds of the longer side, about 379 for a window
        // 568 high.
        QRadialGradient gradient(rect().center(), std::max(width(), height()) / 1.5);
        gradient.setColorAt(0, Appearance::kClear);
        gradient.setColorAt(1, Appearance::kDimDeep);
        painter.fillRect(rect(), gradient);
    }
    painter.setPen(Qt::NoPen);
    // Opaque, so that nothing behind the panel shows through its text.
    painter.setBrush(Appearance::kOverlayPanel);
    painter.drawRoundedRect(panel, 10, 10);

    // Ends 54 below the panel's top, which leaves 10 before the text at kIconHeight.
    const QRect icon(panel.center().x() - 18, panel.top() + 18, 36, 36);
    QPen pen(Appearance::kWhite, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (m_kind) {
    case Kind::Busy:
        // Qt counts arcs in sixteenths of a degree, counter-clockwise; the minus sign makes the
        // three-quarter arc turn clockwise.
        painter.drawArc(icon, int(-m_spinAngle * 16), 270 * 16);
        break;
    case Kind::Success: {
        QPainterPath tick;
        tick.moveTo(icon.left() + 4, icon.center().y());
        tick.lineTo(icon.left() + 14, icon.bottom() - 6);
        tick.lineTo(icon.right() - 2, icon.top() + 6);
        painter.drawPath(tick);
        break;
    }
    case Kind::Error:
        painter.drawLine(icon.topLeft() + QPoint(6, 6), icon.bottomRight() - QPoint(6, 6));
        painter.drawLine(icon.topRight() + QPoint(-6, 6), icon.bottomLeft() + QPoint(6, -6));
        break;
    case Kind::Hidden:
        break;
    }
    if (!m_text.isEmpty()) {
        painter.setPen(Appearance::kWhite);
        painter.drawText(textRect(), kTextFlags, m_text);
    }
}

} // namespace ui
