/*
 * Turns an alert request into a panel that covers the window, and hands the tapped index back
 * later through the request's callback. AlertView creates the panel, puts it on the alert layer
 * and gives it the focus. From then on the panel runs alone: tap() hides it, schedules its
 * deletion and calls back. AlertView keeps weak pointers, so closed panels drop out of its list of
 * shown alerts by themselves.
 */
#include "ui/AlertView.h"

#include "ui/AppWindow.h"
#include "ui/Appearance.h"
#include "ui/KeyboardBlock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

// Keeps its own copy of the request, so the caller's may go once the panel exists.
AlertPanel::AlertPanel(const AlertRequest &request, QWidget *window) : QWidget(window), m_request(request)
{
    setObjectName("alertPanel");
    if (window)
        setGeometry(window->rect());
    // Its mask blocks the keyboard as it blocks touches.
    (new KeyboardBlock(this, this))->followVisibility();

    m_box = new QWidget(this);
    m_box->setObjectName("alertBox");
    auto *column = new QVBoxLayout(m_box);
    column->setContentsMargins(16, 18, 16, 0);
    column->setSpacing(8);

    // An empty title or message gets no label, and so takes no space in the box.
    auto addLabel = [&](const QString &text, const char *name, bool bold) {
        if (text.isEmpty())
            return;
        auto *label = new QLabel(text, m_box);
        label->setObjectName(name);
        // Text that looks like markup, such as "<b>", is shown as it is typed.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        QFont f = label->font();
        f.setPixelSize(bold ? 17 : 14);
        f.setBold(bold);
        label->setFont(f);
        column->addWidget(label);
    };
    addLabel(request.title, "alertTitle", true);
    addLabel(request.message, "alertMessage", false);

    if (request.textField) {
        m_field = new QLineEdit(m_box);
        m_field->setObjectName("alertTextField");
        if (request.textField->secure)
            m_field->setEchoMode(QLineEdit::Password);
        column->addWidget(m_field);
        connect(m_field, &QLineEdit::textChanged, this, &AlertPanel::updateFirstOther);
    }

    auto *rowHost = new QWidget(m_box);
    m_buttonRow = rowHost;
    // One or two buttons stand side by side, three or more are stacked.
    QBoxLayout *row = request.buttons.size() <= 2 ? static_cast<QBoxLayout *>(new QHBoxLayout(rowHost))
                                                  : new QVBoxLayout(rowHost);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(6);
    for (int i = 0; i < request.buttons.size(); ++i) {
        auto *b = new QPushButton(request.buttons.at(i), rowHost);
        b->setObjectName(QStringLiteral("alertButton%1").arg(i));
        b->setFlat(true);
        b->setMinimumHeight(40);
        QFont f = b->font();
        f.setPixelSize(16);
        // With several buttons, button 0 (cancel) is plain and the others are bold; a single
        // button is bold.
        f.setBold(i == 0 && request.buttons.size() > 1 ? false : true);
        b->setFont(f);
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; } QPushButton:disabled { color: %2; }")
                             .arg(Appearance::styleColor(Appearance::kAlertButton),
                                  Appearance::styleColor(Appearance::kAlertButtonDisabled)));
        connect(b, &QPushButton::clicked, this, [this, i] { tap(i); });
        row->addWidget(b);
        m_buttons << b;
    }
    column->addWidget(rowHost);
    m_box->setFixedWidth(270);
    // The width is fixed first, so that the height follows from the wrapped text; only then can
    // the box be centred.
    m_box->adjustSize();
    m_box->move((width() - m_box->width()) / 2, (height() - m_box->height()) / 2);
    // Sets the state before anything is typed: a check that refuses empty text starts with button
    // 1 disabled.
    updateFirstOther();
}

QPushButton *AlertPanel::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void AlertPanel::updateFirstOther()
{
    // The field exists only when the request has a textField, so testing it first makes the access
    // to the request's textField valid.
    if (m_field && m_request.textField->enablesFirstOther && m_buttons.size() > 1)
        m_buttons.at(1)->setEnabled(m_request.textField->enablesFirstOther(m_field->text()));
}

void AlertPanel::tap(int index)
{
    QPushButton *b = button(index);
    // The panel lives on until its deferred deletion. The hidden check makes a second tap in that
    // time do nothing, so an alert reports once.
    if (!b || !b->isEnabled() || isHidden())
        return;
    hide();
    // Read before the field is cleared, or the callback would get an empty text.
    const QString text = m_field ? m_field->text() : QString();
    if (m_field)
        m_field->clear();
    // The panel goes first, so that a callback may show the next alert.
    auto onTap = m_request.onTap;
    // Local copies, so the callbacks do not depend on the panel's members while they run.
    auto onTapWithText = m_request.textField ? m_request.textField->onTap : nullptr;
    emit closed();
    deleteLater();
    // The callback that takes the text wins; onTap is used when there is none.
    if (onTapWithText)
        onTapWithText(index, text);
    else if (onTap)
        onTap(index);
}

void AlertPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Appearance::kSheetDim);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Appearance::kAlertPanel);
    painter.drawRoundedRect(m_box->geometry(), 12, 12);
    painter.setPen(Appearance::kAlertLine);
    // The row's position is relative to the box, so the box's top is added: a box at 200 with its
    // row at 90 gives a line at 290.
    const int lineY = m_box->geometry().top() + m_buttonRow->geometry().top();
    painter.drawLine(m_box->geometry().left(), lineY, m_box->geometry().right(), lineY);
}

void AlertView::present(const AlertRequest &request)
{
    // Once the window is gone the request is dropped and no callback runs.
    if (!m_window)
        return;
    auto *panel = new AlertPanel(request, m_window);
    m_window->addToLayer(panel, AppWindow::Layer::Alert);
    panel->show();
    // The keys typed while the alert shows are its own: into its field, or nowhere.
    panel->setFocusPolicy(Qt::StrongFocus);
    if (QLineEdit *field = panel->textField())
        field->setFocus();
    else
        panel->setFocus();
    m_panels.append(panel);
}

QList<AlertPanel *> AlertView::shown() const
{
    QList<AlertPanel *> list;
    // A tapped panel is hidden at once but deleted later, so both a null pointer and a hidden
    // panel must be skipped.
    for (const auto &p : m_panels)
        if (p && !p->isHidden())
            list << p;
    return list;
}

AlertPanel *AlertView::current() const
{
    // Panels are appended as they are presented, so the last visible one is the newest.
    const QList<AlertPanel *> list = shown();
    return list.isEmpty() ? nullptr : list.last();
}

} // namespace ui
