/*
 * Builds and runs a bottom sheet with a date or time wheel and, for times, seven weekday toggles.
 * makePanel creates all widgets before the sheet object exists, and the constructor then finds
 * them by object name, fills in the starting values and connects them. While the sheet is open,
 * the wheel updates the label and the toggles update m_weekArr; m_chooseDate changes at confirm.
 * Confirm, cancel and a tap outside all end in report(), which tells the delegate once and then
 * hides the sheet.
 */
#include "schedules/CustomDatePicker.h"

#include "schedules/Weekdays.h"
#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/Metrics.h"
#include "ui/Widgets.h"

#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QTimeEdit>

namespace {

constexpr int kBarHeight = 35;
constexpr int kWheelHeight = 130;
constexpr int kToggleSide = 36;
// Left to right Monday ... Sunday, as calendars here read.
constexpr int kShownOrder[] = {5, 4, 3, 2, 1, 0, 6};

// The wheel shows minutes: a time of day keeps no seconds.
QDateTime nowToTheMinute()
{
    // The clock is read once, so date and time belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute()));
}

} // namespace

CustomDatePicker *CustomDatePicker::initTimeWithDelegate(Delegate delegate, const QStringList &week)
{
    // The list of days is checked in the constructor, not here.
    return new CustomDatePicker(true, std::move(delegate), week);
}

CustomDatePicker *CustomDatePicker::initDateWithDelegate(Delegate delegate)
{
    return new CustomDatePicker(false, std::move(delegate), {});
}

QWidget *CustomDatePicker::makePanel(bool timeMode)
{
    // Static because it runs as an argument to the base class constructor, when no member may be
    // used yet. The object names set here are the link to the constructor: a renamed widget would
    // no longer be found there.
    const int w = ui::Metrics::width();
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("customDatePicker"));
    // In date mode the panel is 230 - 65 = 165 high, just the bar (35) and the wheel (130).
    panel->resize(w, timeMode ? kTimeHeight : kDateHeight);
    ui::Appearance::setBackgroundColor(panel, ui::Appearance::kWhite);

    const QFont barFont = ui::Appearance::systemFont(15, true);
    ui::ImageButton *cancel = ui::Widgets::titleButton(panel, QStringLiteral("btn_cancel"), QStringLiteral("取消"),
                                                       {0, 0, 60, kBarHeight}, barFont, ui::Appearance::kOrange);
    ui::ImageButton *confirm = ui::Widgets::titleButton(panel, QStringLiteral("btn_confirm"), QStringLiteral("确定"),
                                                        {w - 60, 0, 60, kBarHeight}, barFont, ui::Appearance::kOrange);
    for (ui::ImageButton *button : {cancel, confirm})
        button->setTitleColor(ui::Appearance::kDarkGrey, ui::ImageButton::Highlighted);
    ui::Widgets::label(panel, QStringLiteral("time_lab"), {60, 0, w - 120, kBarHeight}, barFont,
                       ui::Appearance::kInputText, Qt::AlignCenter);
    auto *line = new QWidget(panel);
    line->setGeometry(0, kBarHeight - 1, w, 1);
    ui::Appearance::setBackgroundColor(line, ui::Appearance::kLine);

    QDateTimeEdit *wheel = nullptr;
    if (timeMode) {
        wheel = new QTimeEdit(panel);
        wheel->setDisplayFormat(QStringLiteral("hh:mm AP"));
        wheel->setWrapping(true); // past midnight to the morning
    } else {
        wheel = new QDateEdit(panel);
        wheel->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        wheel->setDateRange(firstDate(), lastDate());
    }
    wheel->setObjectName(QStringLiteral("datePicker"));
    // With the C locale the AP part of the format reads AM or PM whatever language the system
    // uses.
    wheel->setLocale(QLocale::c());
    wheel->setGeometry(0, kBarHeight, w, kWheelHeight);
    wheel->setAlignment(Qt::AlignCenter);
    wheel->setFont(ui::Appearance::systemFont(28));
    wheel->setFrame(false);
    // Steps large enough for a finger; the mouse wheel turns the field under it.
    wheel->setStyleSheet(QStringLiteral("QAbstractSpinBox { background: %1; color: %2; }"
                                        "QAbstractSpinBox::up-button, QAbstractSpinBox::down-button"
                                        " { width: 44px; height: 65px; }")
                             .arg(ui::Appearance::styleColor(ui::Appearance::kWhite),
                                  ui::Appearance::styleColor(ui::Appearance::kInputText)));

    // The foot is built in both modes, so m_footView can be found in both. In date mode it is
    // hidden, and its top edge at 35 + 130 = 165 is already the lower end of the panel.
    auto *foot = new QWidget(panel);
    foot->setObjectName(QStringLiteral("footView"));
    foot->setGeometry(0, kBarHeight + kWheelHeight, w, kTimeHeight - kBarHeight - kWheelHeight);
    // Equal gaps before, between and after the toggles, rounded down: at a width of 320 the gap is
    // (320 - 7 * 36) / 8 = 8, so the toggles start at 8, 52, 96 and so on.
    const int gap = (w - Weekdays::kDays * kToggleSide) / (Weekdays::kDays + 1);
    for (int place = 0; place < Weekdays::kDays; ++place) {
        // The place on screen and the day's index differ: place 0 shows day 5 (Monday, tag 1005)
        // and place 5 shows day 0 (Saturday, tag 1000). Name and tag carry the day, so the rest of
        // the class does not depend on the order shown.
        const int day = kShownOrder[place];
        ui::ImageButton *toggle = ui::Widgets::titleButton(
            foot, QStringLiteral("weekday%1").arg(kFirstWeekdayTag + day), Weekdays::dayName(day),
            {gap + place * (kToggleSide + gap), (foot->height() - kToggleSide) / 2, kToggleSide, kToggleSide},
            ui::Appearance::systemFont(14, true), ui::Appearance::kDarkGrey, {},
            {.background = QStringLiteral("rd_func_btn_default"), .selected = QStringLiteral("rd_func_btn_selected")});
        toggle->setTag(kFirstWeekdayTag + day);
        toggle->setTitleColor(ui::Appearance::kOrange, ui::ImageButton::Selected);
        toggle->setAdjustsImageWhenHighlighted(false);
    }
    foot->setVisible(timeMode);
    return panel;
}

CustomDatePicker::CustomDatePicker(bool timeMode, Delegate delegate, const QStringList &week)
    : ui::ActionSheet(makePanel(timeMode), ui::Appearance::kPickerDim, kSlideMs)
    , m_delegate(std::move(delegate))
    , m_timeMode(timeMode)
    , m_chooseDate(nowToTheMinute())
{
    setObjectName(QStringLiteral("customDatePickerSheet"));
    QWidget *panel = content();
    m_datePicker = panel->findChild<QDateTimeEdit *>(QStringLiteral("datePicker"));
    m_timeLabel = panel->findChild<QLabel *>(QStringLiteral("time_lab"));
    m_footView = panel->findChild<QWidget *>(QStringLiteral("footView"));
    connect(panel->findChild<ui::ImageButton *>(QStringLiteral("btn_confirm")), &QAbstractButton::clicked, this,
            &CustomDatePicker::confirm);
    connect(panel->findChild<ui::ImageButton *>(QStringLiteral("btn_cancel")), &QAbstractButton::clicked, this,
            &CustomDatePicker::cancel);
    connect(this, &ui::ActionSheet::tappedOutside, this, [this] { report(0); });

    if (timeMode) {
        // A list that does not hold exactly seven entries is replaced as a whole, since the loop
        // below reads one entry for each day. In date mode m_weekArr stays empty.
        m_weekArr = week.size() == Weekdays::kDays ? week : Weekdays::none();
        for (int day = 0; day < Weekdays::kDays; ++day) {
            ui::ImageButton *toggle = weekdayToggle(kFirstWeekdayTag + day);
            toggle->setSelected(m_weekArr.at(day).toInt() == 1);
            connect(toggle, &QAbstractButton::clicked, this, [this, toggle] { choose(toggle); });
        }
        m_datePicker->setTime(m_chooseDate.time());
    } else {
        m_datePicker->setDate(m_chooseDate.date());
    }
    // Connected after the starting value is set, so the label gets its first text from the direct
    // call below. That call is needed in any case: a wheel already standing at the value would
    // send no signal.
    connect(m_datePicker, &QDateTimeEdit::dateTimeChanged, this, &CustomDatePicker::datePickerValueChanged);
    datePickerValueChanged();
}

ui::ImageButton *CustomDatePicker::weekdayToggle(int tag) const
{
    // Null for a tag outside 1000 to 1006, as no child has such a name.
    return m_footView->findChild<ui::ImageButton *>(QStringLiteral("weekday%1").arg(tag));
}

void CustomDatePicker::showInView()
{
    showSheet();
}

void CustomDatePicker::datePickerValueChanged()
{
    m_timeLabel->setText(m_timeMode ? ScheduleTexts::timeText(m_datePicker->time())
                                    : ScheduleTexts::dateText(m_datePicker->date()));
}

void CustomDatePicker::choose(ui::ImageButton *toggle)
{
    // A tag becomes an index into m_weekArr: 1005 gives 5. A null toggle gives -1 and is ignored,
    // and in date mode the empty list turns every index away.
    const int day = toggle ? toggle->tag() - kFirstWeekdayTag : -1;
    if (day < 0 || day >= m_weekArr.size())
        return;
    // The button is flipped first and the list entry is then written from its new state, so the
    // two cannot drift apart.
    toggle->setSelected(!toggle->isSelected());
    m_weekArr[day] = toggle->isSelected() ? QStringLiteral("1") : QStringLiteral("0");
}

void CustomDatePicker::confirm()
{
    // The wheel supplies just one half of the answer; the other half stays from the moment of
    // opening. This has to come before report(), because the delegate reads chooseDate() during
    // the call.
    m_chooseDate = m_timeMode ? QDateTime(m_chooseDate.date(), m_datePicker->time())
                              : QDateTime(m_datePicker->date(), m_chooseDate.time());
    report(1);
}

void CustomDatePicker::cancel()
{
    report(0);
}

void CustomDatePicker::report(int index)
{
    // One answer per sheet: the buttons stay tappable while it slides out.
    if (m_answered)
        return;
    // Set before the delegate is called: a delegate that cancels the sheet in turn comes back here
    // and is stopped by the check above.
    m_answered = true;
    if (m_delegate)
        m_delegate(this, index);
    // Hidden after the delegate has returned, as it reads its answer from this sheet. An empty
    // delegate is skipped, and the sheet still closes.
    hideSheet();
}
