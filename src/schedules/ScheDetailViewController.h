#pragma once

#include "model/Operation.h"
#include "model/ScheduleMold.h"
#include "platform/TimerService.h"
#include "schedules/ScheduleWrite.h"
#include "shell/MyToolBar.h"
#include "ui/AnswerWait.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class CustomDatePicker;
class LinkEngine;
class QLabel;
class QLineEdit;

namespace ui {
class ImageButton;
class Storyboard;
} // namespace ui

// The schedule editor: "添加日程" (presented by the schedule tab) or
// "修改日程" (pushed with the schedule to edit). A schedule has a name of 2 to
// 8 characters, a time of day with its weekdays, up to 10 exception dates,
// and either up to 5 operations composed here (command mode) or the
// operations of one scene of the user's (scene mode). Opening the editor sets
// every controller's clock.
//
// The editor works on a copy of the schedule: what it changes reaches the
// controllers only with "完成", and the tab's rows only when the tab reads
// the records again. "完成" checks the form, then writes the schedule
// (ScheduleWrite): in edit mode every record of the name it opened with goes
// first and the schedule is added 3.0 s later, in add mode it is added at
// once; the link writes one operation every 2.0 s. The guard is 3 s per write
// step ("连接超时.", the form usable again); the write's acceptance (the first
// record stored) closes the editor 3 s per operation later, also when it
// comes after the guard, whatever the editor has opened over itself by then.
// A second "完成" waits until the write before it has ended, then deletes
// what that one may have stored before it writes again. Whoever follows the
// writes (the tab) is handed each one as it starts (writing()).
class ScheDetailViewController : public ui::ViewController, public MyToolBarDelegate, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kMaxOperations = 5;
    static constexpr int kMaxDates = 10;
    static constexpr int kNameMin = 2;
    static constexpr int kNameMax = 8;
    // The guard per write step and the wait per operation before the editor closes.
    static constexpr int kStepMs = ScheduleWrite::kStepMs;
    static constexpr int kSceneMode = 0;
    static constexpr int kCommandMode = 1;
    static constexpr const char *kDuplicateNameText = "日程名称已存在"; // UTF-8

    explicit ScheDetailViewController(LinkEngine &engine, QObject *parent = nullptr);

    // "ScheDetailViewController".
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    // Edit mode for this schedule (the tab's row, copied), before the screen loads.
    void setSchedule(const ScheduleMold &schedule);
    bool isEditMode() const { return m_editMode; }

    void done();
    void back();
    void closedKeyBoard();
    void settingControlTime();
    void didClickToolBtn(ui::ImageButton *button) override;

    void addNewCommand();
    void clickCommand(int row);
    void clickObject(int row);
    // The row is the button's title for the disabled state (never shown).
    void deleteControlCell(const ui::ImageButton *button);
    void settingSceneModel();
    void settingCarryTime();
    void addDate();
    void chooseDate(int slot);
    void deleteDataCell(int slot);
    void actionSheetClickedButtonAtIndex(CustomDatePicker *sheet, int index);

    void addCommandSuccess(const QVariantMap &userInfo);
    void addRoomSuccess(const QVariantMap &userInfo);
    void chooseSceneSuccess(const QVariantMap &userInfo);

    // What the editor holds now (tests and tools).
    const ScheduleMold &scheMold() const { return m_scheMold; }
    const QList<Operation> &workingList() const { return m_editedOperationList; }
    const QList<std::optional<QDate>> &expectionArr() const { return m_expectionArr; }
    const QStringList &weekArr() const { return m_weekArr; }
    int switchIndex() const { return m_switchIndex; }
    // A write has started and not ended yet.
    bool isWriting() const { return m_write && !m_write->isFinished(); }
    QString executeTimeText() const;
    QString cycleDaysText() const;
    QString sceneModelText() const { return m_sceneTitle; }
    QLineEdit *titleField() const { return m_titleField; }
    QLabel *controlTime() const { return m_controlTime; }
    MyToolBar *toolBar() const { return m_toolBar; }
    ui::TableView *table() const { return m_myTable; }

signals:
    // A write of the schedule has started.
    void writing(const std::shared_ptr<ScheduleWrite> &write);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    int numberOfSections(ui::TableView *table) override;
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    QWidget *makeHeadView();
    void initWithView();
    ui::TableViewCell *operationCell(ui::TableView *table, int row);
    void getWeekDay();
    // The text that refuses the form, empty when it may be written.
    QString checkForm(const QList<Operation> &operations) const;
    bool nameInUse(const QString &name) const;
    void editSuccess();

    LinkEngine &m_engine;
    bool m_editMode = false;
    ScheduleMold m_scheMold;
    QString m_openedName;        // edit mode: the name its records carry
    QStringList m_attemptedNames; // names written by attempts that were not confirmed
    QList<Operation> m_editedOperationList;
    QList<Operation> m_sceneArr;
    QList<Operation> m_commandArr;
    QList<std::optional<QDate>> m_expectionArr;
    QStringList m_weekArr;
    QString m_sceneTitle;
    int m_switchIndex = kSceneMode;
    int m_clickDateIndex = -1;
    std::shared_ptr<ScheduleWrite> m_write; // the latest

    ui::TableView *m_myTable = nullptr;
    QLineEdit *m_titleField = nullptr;
    QLabel *m_controlTime = nullptr;
    MyToolBar *m_toolBar = nullptr;
    QPointer<CustomDatePicker> m_picker;
    ui::AnswerWait m_wait;
    Timer m_closeTimer;
};
