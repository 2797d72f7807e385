#pragma once

#include "platform/StatusReports.h"
#include "platform/TimerService.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The window's progress overlay: a busy state with an optional text, and
// success and error texts that fade after a duration. Masks: None lets
// touches through; Clear blocks them; Black dims the screen and blocks them;
// Gradient dims it around the panel and blocks them. What blocks touches
// blocks the keyboard too (KeyboardBlock). Texts from peers or users
// are drawn as plain text. The accessors tell tests what is shown.
namespace ui {

class KeyboardBlock;

class StatusOverlay : public QWidget
{
    Q_OBJECT
public:
    enum class Mask { None, Clear, Black, Gradient };
    enum class Kind { Hidden, Busy, Success, Error };

    explicit StatusOverlay(QWidget *window);

    // The overlay of the application window; without a window, one that
    // keeps its state and shows nothing.
    static StatusOverlay &shared();
    // The presenter of StatusReports: the services' texts on the shared overlay.
    static StatusPresenter &presenter();

    void showBusy(const QString &text = {}, Mask mask = Mask::None);
    // A duration of 0 or less picks one from the text's length.
    void showSuccess(const QString &text, int durationMs = 0);
    void showError(const QString &text, int durationMs = 0);
    // The busy state, dismissed after the duration.
    void showWithStatus(const QString &text, Mask mask, int durationMs);
    void dismiss();
    void dismissAfter(int ms);

    bool isShown() const { return m_kind != Kind::Hidden; }
    // Names what is shown now: every busy state and every text shown gets a new one.
    quint64 stateId() const { return m_stateId; }
    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    Mask mask() const { return m_mask; }
    bool blocksTouches() const { return isShown() && m_mask != Mask::None; }

    // Where the text is drawn, with these flags: the panel grows with its
    // text up to the window's width less its margins, and only a text wider
    // than that wraps.
    QRect textRect() const;
    static constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

    static int defaultDuration(const QString &text);
    static constexpr int fadeMs = 150;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void showKind(Kind kind, const QString &text, Mask mask);
    QRect panelRect() const;

    Kind m_kind = Kind::Hidden;
    quint64 m_stateId = 0;
    QString m_text;
    Mask m_mask = Mask::None;
    Timer m_dismissTimer;
    KeyboardBlock *m_keyboard;
    QPointer<QVariantAnimation> m_spinner;
    qreal m_spinAngle = 0;
};

} // namespace ui
