/*
 * Draws a room's louvre positions as two panels of tagged buttons and turns each accepted tap into
 * a change request to the page's target. The marks come from the target's record through
 * updateRoomState, so a position travels from the tap to the target, into the record and back to
 * the buttons. When a reply is awaited, the marks follow with the next status report, which
 * arrives as a notification; showTaken redraws at once. Button tags, shown values and wire values
 * are three separate numberings, so a change to one has to be carried through the conversions.
 */
#include "rooms/RoomWindViewController.h"

#include "model/RoomParameters.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/PageDots.h"
#include "ui/ScrollView.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

using RoomParameters::SwingHorizontal;
using RoomParameters::SwingVertical;

// The tag of a button shows the value tag - 998 (3 for the first position).
constexpr int kTagToValue = 998;

} // namespace

RoomWindViewController::RoomWindViewController(QObject *parent) : ui::ViewController(parent), m_wait(this) {}

void RoomWindViewController::registerScreens(ui::Storyboard &board)
{
    board.registerScreen(QStringLiteral("RoomWindViewController"), [] { return new RoomWindViewController; });
}

// Tags 1001 to 1007 show 3 to 9, and the last two differ on the wire: tag 1006 shows 1006 - 998 =
// 8 and goes out as 13, tag 1007 shows 9 and goes out as 14. The 0 for no position passes
// unchanged.
int RoomWindViewController::wireValueOfHorizontal(int shown)
{
    return shown == 8 ? 13 : shown == 9 ? 14 : shown;
}

// The inverse, used for drawing: 13 in the record becomes 8 and marks tag 1006. Both mappings have
// to change together, or a tap would mark a different button from the one touched.
int RoomWindViewController::shownHorizontal(int wireValue)
{
    return wireValue == 13 ? 8 : wireValue == 14 ? 9 : wireValue;
}

// ---- Set-up -------------------------------------------------------------------------------------

void RoomWindViewController::viewDidLoad()
{
    setTitle(QStringLiteral("风向设置"));
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { backToPreviousView(); }));
    QWidget *root = view();
    ui::Appearance::setBackgroundColor(root, ui::Appearance::kWhite);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, ui::Metrics::navigationBarHeight, 0, 0);
    layout->setSpacing(0);

    const int w = ui::Metrics::width();
    // The 30 taken off is the fixed height of the page dots below the scroll view.
    const int h = ui::Metrics::height() - ui::Metrics::navigationBarHeight - 30;
    m_svWind = new ui::ScrollView(root, Qt::Horizontal);
    m_svWind->setObjectName(QStringLiteral("sv_wind"));
    m_svWind->setPagingEnabled(true);
    m_svWind->setContentSize({2 * w, h});
    layout->addWidget(m_svWind, 1);
    // makePanel places its panel in the scroll view's content, so m_svWind has to exist by now.
    QWidget *windTB = makePanel(QStringLiteral("windTB_view"), QStringLiteral("上下风向"), kVerticalPositions, true);
    QWidget *windLR = makePanel(QStringLiteral("windLR_view"), QStringLiteral("左右风向"), kHorizontalPositions, false);
    windTB->setGeometry(0, 0, w, h);
    windLR->setGeometry(w, 0, w, h);

    m_pageDots = new ui::PageDots(root);
    m_pageDots->setObjectName(QStringLiteral("pageDots"));
    m_pageDots->setNumberOfPages(2);
    m_pageDots->setFixedHeight(30);
    layout->addWidget(m_pageDots);
    connect(m_svWind, &ui::ScrollView::scrolled, this,
            [this] { m_pageDots->setCurrentPage(m_svWind->currentPage()); });
    connect(m_pageDots, &ui::PageDots::pageChanged, this,
            [this](int page) { m_svWind->setContentOffset({page * ui::Metrics::width(), 0}, true); });

    // Comes last because it marks the buttons that makePanel has just created.
    updateRoomState();
}

QWidget *RoomWindViewController::makePanel(const QString &name, const QString &heading, int positions, bool vertical)
{
    auto *panel = new QWidget(m_svWind->contentView());
    panel->setObjectName(name);
    ui::Widgets::label(panel, {}, heading, {0, 16, ui::Metrics::width(), 30}, ui::Appearance::systemFont(17, true),
                       ui::Appearance::kGrey, Qt::AlignCenter);

    // The reference chooses the list the new buttons join; updateRoomState finds them only through
    // these lists.
    QList<ui::ImageButton *> &buttons = vertical ? m_windTBButtons : m_windLRButtons;
    for (int i = 0; i < positions; ++i) {
        const QString buttonName = QStringLiteral("%1_%2")
                                 .arg(vertical ? QStringLiteral("btn_windTB") : QStringLiteral("btn_windLR"))
                                 .arg(kFirstTag + i);
        // Two columns, filled row by row. The last vertical button, i = 9, lands at x 20 + 150 =
        // 170 and y 64 + 4 * 56 = 288, with tag 1010 and value 12.
        ui::ImageButton *button = ui::Widgets::titleButton(
            panel, buttonName, QStringLiteral("位置%1").arg(i + 1), {20 + (i % 2) * 150, 64 + (i / 2) * 56, 130, 44},
            ui::Appearance::systemFont(15), ui::Appearance::kGrey, {},
            {.background = QStringLiteral("wind_pos_normal"), .selected = QStringLiteral("wind_pos_selected")});
        button->setTag(kFirstTag + i);
        button->setTitleColor(ui::Appearance::kLitOrange, ui::ImageButton::Selected);
        connect(button, &QAbstractButton::clicked, this, [this, button, vertical] {
            vertical ? clickWindTB(button) : clickWindLR(button);
        });
        buttons << button;
    }
    return panel;
}

// ---- Drawing and taps ---------------------------------------------------------------------------

void RoomWindViewController::updateRoomState()
{
    if (!isViewLoaded())
        return;
    // The record keeps the unit's values; 13 and 14 mark the eighth and ninth button.
    const bool shown = m_target && m_target->resolve();
    // Without a target that resolves, both values are 0. That asks for tag 998, which no button
    // has, so the loops clear every mark.
    const int windTB = shown ? m_target->record().windTB : 0;
    const int windLR = shown ? shownHorizontal(m_target->record().windLR) : 0;
    for (ui::ImageButton *button : std::as_const(m_windLRButtons))
        button->setSelected(button->tag() == windLR + kTagToValue);
    for (ui::ImageButton *button : std::as_const(m_windTBButtons))
        button->setSelected(button->tag() == windTB + kTagToValue);
}

void RoomWindViewController::clickWindTB(ui::ImageButton *button)
{
    tapPosition(button, true);
}

void RoomWindViewController::clickWindLR(ui::ImageButton *button)
{
    tapPosition(button, false);
}

void RoomWindViewController::tapPosition(ui::ImageButton *button, bool vertical)
{
    if (!button || !m_target || !m_target->resolve())
        return;
    // The current mark decides between choosing and clearing: tag 1003 asks for 5 when unmarked
    // and for 0 when marked.
    const int shown = button->isSelected() ? 0 : button->tag() - kTagToValue;
    // The page passes itself as the screen, through which the target can call awaitAnswer or
    // showTaken.
    m_target->request({.kind = vertical ? ControlTarget::Change::SwingTB : ControlTarget::Change::SwingLR,
                       .value = vertical ? shown : wireValueOfHorizontal(shown),
                       .offset = vertical ? SwingVertical : SwingHorizontal},
                      m_working, *this);
}

// A room's record has taken the value; the buttons keep their marks until
// the room's status report after the answer, which ends the wait.
void RoomWindViewController::awaitAnswer(const LinkReplyPtr &reply, const ControlTarget::SentChange &change)
{
    // The change is captured by value because the reply finishes after this call has returned. The
    // target is resolved again, since the room may have gone in the meantime.
    if (reply)
        reply->onFinished(this, [this, change](const LinkReply &answer) {
            if (answer.isAnswered() && m_target->resolve())
                m_target->changeAnswered(change, m_working);
        });
    // Only a reply without an answer ends the wait here; after an answered one it stays up for
    // didParsed70Command.
    m_wait.begin(reply, {.onReply = [this](const Reply &answer) {
                     if (!answer.isAnswered())
                         m_wait.end();
                 }});
}

void RoomWindViewController::showTaken(const ControlTarget::SentChange &)
{
    updateRoomState();
}

void RoomWindViewController::didParsed70Command(const QString &mac)
{
    if (!m_target || !m_target->isReportOf(mac))
        return;
    // Ending the wait is conditional, the redraw below is not: a report that no tap here caused
    // still updates the marks.
    if (ControlTarget::reportEndsWait(m_wait))
        m_wait.succeed();
    updateRoomState();
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void RoomWindViewController::viewWillAppear(bool)
{
    // The view can appear again without having been left; the flag prevents a second observer,
    // which would handle each report twice.
    if (m_observing)
        return;
    m_observing = true;
    NotificationCenter::defaultCenter().observe(this, Notification::k70Command, [this](const QVariantMap &info) {
        didParsed70Command(info.value(Notification::kDeviceMAC).toString());
    });
}

void RoomWindViewController::backToPreviousView()
{
    m_observing = false;
    ControlTarget::leave(*this, m_target.get());
}
