#pragma once

#include "ui/ActionSheet.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include <functional>

class QDateTimeEdit;
class QLabel;

namespace ui {
class ImageButton;
}

// The sheet on which a schedule's time of day with its weekdays, or one
// exception date, is chosen. It slides up (0.2 s) from the bottom of the
// window over black at 70 %: a label with the wheel's value, cancel and
// confirm, the wheel and, in time mode, seven weekday toggles tagged 1000 to
// 1006 (Saturday ... Sunday, the order of Weekdays). Confirm takes the
// wheel's value into chooseDate(); the delegate is told at once, with 1 for
// confirm and 0 for cancel (also a tap outside the sheet), and reads
// chooseDate() and weekArr() from the sheet; the sheet then goes.
//     auto *picker = CustomDatePicker::initTimeWithDelegate(
//         [self](CustomDatePicker *sheet, int index) { if (self) self->datePickerAnswered(sheet, index); }, week);
//     picker->setTag(1);
//     picker->showInView();
class CustomDatePicker : public ui::ActionSheet
{
    Q_OBJECT
public:
    using Delegate = std::function<void(CustomDatePicker *sheet, int index)>;

    static constexpr int kSlideMs = 200;
    static constexpr int kFirstWeekdayTag = 1000;
    static constexpr int kTimeHeight = 230;
    static constexpr int kDateHeight = kTimeHeight - 65; // no weekday toggles
    // Exception dates go out as year - 2000 in one byte.
    static QDate firstDate() { return {2000, 1, 1}; }
    static QDate lastDate() { return {2255, 12, 31}; }

    // Time mode: the toggles start from week (seven "0"/"1"; an empty list
    // means none), the wheel from now.
    static CustomDatePicker *initTimeWithDelegate(Delegate delegate, const QStringList &week);
    // Date mode: the wheel starts from today, within firstDate() to lastDate().
    static CustomDatePicker *initDateWithDelegate(Delegate delegate);

    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    bool isTimeMode() const { return m_timeMode; }

    void showInView();
    void confirm();
    void cancel();
    void choose(ui::ImageButton *toggle);
    void datePickerValueChanged();

    // The answer: the wheel's value at confirm, the moment of opening until then.
    QDateTime chooseDate() const { return m_chooseDate; }
    QStringList weekArr() const { return m_weekArr; }

    QDateTimeEdit *datePicker() const { return m_datePicker; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QWidget *footView() const { return m_footView; }
    ui::ImageButton *weekdayToggle(int tag) const;

private:
    CustomDatePicker(bool timeMode, Delegate delegate, const QStringList &week);
    static QWidget *makePanel(bool timeMode);
    void report(int index);

    Delegate m_delegate;
    bool m_timeMode;
    int m_tag = 0;
    bool m_answered = false;
    QDateTime m_chooseDate;
    QStringList m_weekArr;
    QDateTimeEdit *m_datePicker = nullptr;
    QLabel *m_timeLabel = nullptr;
    QWidget *m_footView = nullptr;
};
