/*
 * Edits one schedule, new or existing, and writes it to the controllers through ScheduleWrite. The
 * form works on a draft: m_scheMold holds the schedule, m_expectionArr the exception dates with
 * their empty slots, m_weekArr the weekdays, and m_editedOperationList the operations of the mode
 * on screen, while m_sceneArr and m_commandArr keep each mode's list when it is left. Pickers and
 * pushed screens answer through notifications or the sheet's delegate, and each answer changes the
 * draft and reloads its section. done() checks the draft, deletes the records under earlier names
 * and writes the new one; an acceptance closes the editor through back(). setSchedule() has to be
 * called before the view loads.
 */
#include "schedules/ScheDetailViewController.h"

#include "link/LinkEngine.h"
#include "model/SceneMold.h"
#include "model/SharedState.h"
#include "platform/Alerts.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "scenes/AddSceneCell.h"
#include "scenes/OperationRows.h"
#include "schedules/ChooseSceneViewController.h"
#include "schedules/CustomDatePicker.h"
#include "schedules/Weekdays.h"
#include "services/CommandString.h"
#include "services/FormCheck.h"
#include "shell/CustomTabBar.h"
#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/FormWidgets.h"
#include "ui/ImageButton.h"
#include "ui/ListScreen.h"
#include "ui/Metrics.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"
#include "ui/SwipeToReveal.h"
#include "ui/Tags.h"
#include "ui/Widgets.h"

#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace {

constexpr int kHeadHeight = 230;
constexpr int kOperationSection = 0;
constexpr int kTimeSection = 1;
constexpr int kDateSection = 2;

// The names back() unsubscribes from. They have to match the ones observed in viewDidLoad; a
// further observer there needs its name here too.
const QStringList kObserved{Notification::kChooseScene, Notification::kAddCommandSuccess,
                            Notification::kAddRoomSuccess};

// A row made once and handed out again at every reload: the fixed rows of
// the list, each under its own identifier.
ui::TableViewCell *fixedRow(ui::TableView *table, const QString &identifier, int height,
                            const std::function<void(ui::TableViewCell *)> &build)
{
    // build runs just when the cell is made. Text that changes later therefore has to be set by
    // the caller on the returned cell, as cellForRow does for the scene title and the time.
    ui::TableViewCell *cell = table->dequeueReusableCell(identifier);
    if (!cell) {
        cell = new ui::TableViewCell(identifier);
        cell->resize(ui::Metrics::width(), height);
        cell->setSelectionStyleNone(true);
        build(cell);
    }
    return cell;
}

// An exception-date slot: a button that opens the date picker, and the
// delete button a left swipe reveals behind it.
class SlotRow : public ui::TableViewCell
{
public:
    // Both handlers read slot at the moment of the tap, not when the row is made, so a reused row
    // reports the slot it shows now.
    SlotRow(const std::function<void(int)> &choose, const std::function<void(int)> &remove)
        : ui::TableViewCell(QStringLiteral("SlotRow"))
    {
        resize(ui::Metrics::width(), 40);
        setSelectionStyleNone(true);
        // Made before the content widget and so stacked beneath it; the two overlap from x = 250
        // to 300. It starts hidden and fully transparent.
        deleteButton = ui::Widgets::button(this, QStringLiteral("deleteDateButton"), {250, 0, 70, 40},
                                           [this, remove] { remove(slot); },
                                           {.image = QStringLiteral("cell_delete_btn")});
        ui::setTag(deleteButton, 1001);
        deleteButton->hide();
        ui::Animations::setOpacity(deleteButton, 0.0);
        auto *content = new QWidget(this);
        content->setGeometry(20, 0, 280, 40);
        ui::setTag(content, 1000);
        dateButton = ui::Widgets::button(content, QStringLiteral("dateButton"), content->rect(),
                                         [this, choose] { choose(slot); },
                                         {.background = QStringLiteral("scene_mid_bg")});
        date = ui::Widgets::caption(content, QStringLiteral("date"), QRect(20, 0, 240, 40),
                                    ui::Appearance::systemFont(14, true));
    }

    void showSlot(int index, const std::optional<QDate> &value)
    {
        slot = index;
        // Set for every slot, not just the first: a row that showed slot 0 may be reused further
        // down and must lose the upper-edge image.
        dateButton->setBackgroundImage(index == 0 ? QStringLiteral("scene_cell_up") : QStringLiteral("scene_mid_bg"));
        // Text and colour both follow from whether the slot has a date: an empty one shows the
        // prompt in grey. Both are set each time, because a reused row may come from a filled
        // slot.
        date->setText(value ? ScheduleTexts::dateText(*value) : QStringLiteral("请点击选择例外日"));
        ui::Appearance::setTextColor(date, value ? ui::Appearance::kBlack : ui::Appearance::kPlaceholderGrey);
        ui::SwipeToReveal::endGestureRecognizer(this);
        ui::SwipeToReveal::addGestureRecognizer(this);
    }

    int slot = 0;
    ui::ImageButton *dateButton;
    ui::ImageButton *deleteButton;
    QLabel *date;
};

// The parts of a time confirmed on the picker.
QTime timeOfDay(const QDateTime &chosen)
{
    const QTime t = chosen.time();
    // Milliseconds are dropped: 07:30:00.250 becomes 07:30:00.000.
    return QTime(t.hour(), t.minute(), t.second());
}

} // namespace

ScheDetailViewController::ScheDetailViewController(LinkEngine &engine, QObject *parent)
    : ui::ViewController(parent), m_engine(engine), m_wait(this)
{
}

void ScheDetailViewController::registerScreens(ui::Storyboard &board, LinkEngine &engine)
{
    // The factory keeps a reference to the engine, so the engine has to live as long as the board
    // can create this screen. Each call makes a new editor with an empty draft.
    board.registerScreen(QStringLiteral("ScheDetailViewController"),
                         [&engine] { return new ScheDetailViewController(engine); });
    board.registerScreen(QStringLiteral("ChooseSceneViewController"), [] { return new ChooseSceneViewController; });
}

void ScheDetailViewController::setSchedule(const ScheduleMold &schedule)
{
    // initWithView reads m_editMode once to choose title, contents and first list, so a call after
    // the view has loaded would not reach the form.
    m_editMode = true;
    m_scheMold = schedule;
    // Kept apart from m_scheMold.name, which done() overwrites with the field's text. The old name
    // is still needed then to delete the records stored under it.
    m_openedName = schedule.name;
}

// ---- Lifecycle --------------------------------------------------------------------------------

void ScheDetailViewController::loadView()
{
    setView(ui::ListScreen::getListScreen(m_myTable, QStringLiteral("my_table"), ui::Metrics::height() - 65));
}

void ScheDetailViewController::viewDidLoad()
{
    m_engine.getWifiHostTime();
    // Builds the form before the observers are added, so an answer that arrives finds the table
    // and the lists ready.
    initWithView();
    auto &center = NotificationCenter::defaultCenter();
    center.observe(this, Notification::kChooseScene, [this](const QVariantMap &info) { chooseSceneSuccess(info); });
    center.observe(this, Notification::kAddCommandSuccess,
                   [this](const QVariantMap &info) { addCommandSuccess(info); });
    center.observe(this, Notification::kAddRoomSuccess, [this](const QVariantMap &info) { addRoomSuccess(info); });
}

void ScheDetailViewController::viewWillAppear(bool)
{
    CustomTabBar::hideTabBarFor(this);
}

void ScheDetailViewController::viewWillDisappear(bool)
{
    closedKeyBoard();
}

QWidget *ScheDetailViewController::makeHeadView()
{
    const int w = ui::Metrics::width();
    // The unnamed button made first fills the whole header. Fields and buttons made after it lie
    // above it and keep their own taps. This method also sets m_titleField, m_controlTime and
    // m_toolBar, so initWithView calls it before it touches them.
    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("head_view"));
    head->resize(w, kHeadHeight);
    // A tap beside the fields ends editing.
    ui::Widgets::button(head, {}, head->rect(), [this] { closedKeyBoard(); })->setAdjustsImageWhenHighlighted(false);

    ui::Widgets::caption(head, QStringLiteral("nameCaption"), QStringLiteral("日程名称"), QRect(20, 5, 200, 20),
                         ui::Appearance::systemFont(14, true));
    m_titleField = ui::FormWidgets::inputField(QStringLiteral("请输入日程名称"), QRect(20, 30, w - 40, 40), head);
    m_titleField->setObjectName(QStringLiteral("title_field"));
    connect(m_titleField, &QLineEdit::returnPressed, this, &ScheDetailViewController::closedKeyBoard);

    ui::Widgets::caption(head, QStringLiteral("clockCaption"), QStringLiteral("控制器时间"), QRect(20, 85, 200, 20),
                         ui::Appearance::systemFont(14, true));
    ui::Widgets::button(head, QStringLiteral("clockButton"), QRect(20, 110, w - 40, 40),
                        [this] { settingControlTime(); }, {.background = QStringLiteral("scene_cell_bg")});
    m_controlTime = ui::Widgets::caption(head, QStringLiteral("control_time"), QRect(40, 110, 150, 40),
                                         ui::Appearance::systemFont(14, true));
    ui::Widgets::caption(head, QStringLiteral("clockAction"), QStringLiteral("同步手机时间"), QRect(w - 140, 110, 100, 40),
                         ui::Appearance::systemFont(13, true), ui::Appearance::kBlack,
                         Qt::AlignRight | Qt::AlignVCenter);

    m_toolBar = new MyToolBar(QRect(60, 190, w - 120, 30), {QStringLiteral("下发情景"), QStringLiteral("下发命令")},
                              QStringLiteral("system_toolbar_bg"), QStringLiteral("system_slider"), head);
    m_toolBar->setTextColorNormal(ui::Appearance::kMidGrey, ui::Appearance::kBlack, 15);
    m_toolBar->setDelegate(this);
    return head;
}

void ScheDetailViewController::initWithView()
{
    ui::BarButton::setBackAndDone(navigationItem(), this, [this] { back(); }, [this] { done(); });
    // Comes first, since the lines below write into the fields it creates. The head is attached to
    // the table further down, once the lists are filled.
    QWidget *head = makeHeadView();
    m_controlTime->setText(ScheduleTexts::timeText(QTime::currentTime()));
    if (m_editMode) {
        setTitle(QStringLiteral("修改日程"));
        m_titleField->setText(m_scheMold.name);
        for (const QDate &date : std::as_const(m_scheMold.date_arr))
            m_expectionArr << date;
        // The mask is unpacked into the list the picker and the row text use, and getWeekDay()
        // packs it again at once, so both forms agree from the start.
        m_weekArr = Weekdays::fromMask(m_scheMold.week);
        getWeekDay();
        m_editedOperationList = m_scheMold.control_arr;
    } else {
        setTitle(QStringLiteral("添加日程"));
        m_scheMold.on_off = 0;
        // A new schedule starts with one blank operation row. It does not count as an operation
        // until both its command and its rooms are set; done() leaves it out before that.
        m_editedOperationList = {Operation()};
    }
    // The list keeps at least one slot, so there is a row to tap even without any exception date.
    // deleteDataCell keeps the same rule.
    if (m_expectionArr.isEmpty())
        m_expectionArr << std::nullopt;
    // Needed before the tool bar call below: entering command mode replaces the shown list with
    // m_commandArr, which would otherwise be empty and lose the operations just loaded.
    m_commandArr = m_editedOperationList;
    m_myTable->setDataSource(this);
    m_myTable->setTableHeaderView(head);
    // Both modes start with the list above: the scene mode shown at first
    // keeps it when command mode is entered.
    m_toolBar->selectToolBarIndex(kCommandMode);
}

// ---- Keyboard and clock -----------------------------------------------------------------------

void ScheDetailViewController::closedKeyBoard()
{
    // The field exists from makeHeadView on; a call before that does nothing.
    if (m_titleField)
        m_titleField->clearFocus();
}

void ScheDetailViewController::settingControlTime()
{
    // The label takes this device's clock at the moment of the tap and does not run on by itself.
    m_controlTime->setText(ScheduleTexts::timeText(QTime::currentTime()));
    m_engine.getWifiHostTime();
}

// ---- Modes and operations ---------------------------------------------------------------------

void ScheDetailViewController::didClickToolBtn(ui::ImageButton *button)
{
    // A null button counts as the current mode and so changes nothing.
    const int mode = button ? button->tag() : m_switchIndex;
    // The return for an unchanged mode protects the lists: going on would store the shown
    // operations under the other mode and bring back an older copy of this one.
    if (mode == m_switchIndex || (mode != kSceneMode && mode != kCommandMode))
        return;
    // The shown list is put away before the other is loaded, so edits survive a switch. With three
    // operations in command mode, a tap on the scene side stores the three in m_commandArr and
    // shows m_sceneArr; the tap back stores the scene's list and shows the three again.
    m_switchIndex = mode;
    if (mode == kCommandMode) {
        m_sceneArr = m_editedOperationList;
        m_editedOperationList = m_commandArr;
    } else {
        m_commandArr = m_editedOperationList;
        m_editedOperationList = m_sceneArr;
    }
    m_myTable->reloadSection(kOperationSection);
}

void ScheDetailViewController::addNewCommand()
{
    closedKeyBoard();
    // Blank and half-filled rows count towards the limit too, although done() would leave them
    // out.
    if (m_editedOperationList.size() >= kMaxOperations) {
        Alerts::showNotice(QStringLiteral("无法添加更多操作命令"));
        return;
    }
    m_editedOperationList << Operation();
    m_myTable->reloadSection(kOperationSection);
}

void ScheDetailViewController::deleteControlCell(const ui::ImageButton *button)
{
    // Without a row for the button nothing is removed. The whole section is reloaded because the
    // rows below move up and have to be set up with their new numbers.
    if (const std::optional<int> row = OperationRows::rowOf(button, m_editedOperationList.size())) {
        m_editedOperationList.removeAt(*row);
        m_myTable->reloadSection(kOperationSection);
    }
}

void ScheDetailViewController::clickCommand(int row)
{
    closedKeyBoard();
    // The row is passed to the picker, whose choice comes back through addCommandSuccess. A row
    // outside the list opens nothing.
    if (row >= 0 && row < m_editedOperationList.size())
        OperationRows::openCommandPicker(this, row);
}

void ScheDetailViewController::clickObject(int row)
{
    closedKeyBoard();
    // At most 16 rooms.
    if (row >= 0 && row < m_editedOperationList.size())
        OperationRows::openRoomPicker(this, row, QStringLiteral("2"), m_editedOperationList.at(row));
}

void ScheDetailViewController::addCommandSuccess(const QVariantMap &userInfo)
{
    // applyCommand works directly on the list shown and tells by its result whether the section
    // needs a reload. addRoomSuccess does the same for rooms.
    if (OperationRows::applyCommand(m_editedOperationList, userInfo))
        m_myTable->reloadSection(kOperationSection);
}

void ScheDetailViewController::addRoomSuccess(const QVariantMap &userInfo)
{
    if (OperationRows::applyRooms(m_editedOperationList, userInfo))
        m_myTable->reloadSection(kOperationSection);
}

void ScheDetailViewController::settingSceneModel()
{
    closedKeyBoard();
    // The screen gets nothing to prepare. Its choice comes back as the kChooseScene notification,
    // which chooseSceneSuccess handles.
    ui::pushScreen<ChooseSceneViewController>(this, QStringLiteral("ChooseSceneViewController"),
                                              [](ChooseSceneViewController &) {});
}

void ScheDetailViewController::chooseSceneSuccess(const QVariantMap &userInfo)
{
    const QVariant value = userInfo.value(Notification::kScene);
    // An absent entry or one of another type is ignored, so the scene chosen earlier stays.
    if (value.metaType() != QMetaType::fromType<SceneMold>())
        return;
    const SceneMold scene = value.value<SceneMold>();
    m_sceneTitle = scene.title;
    // The scene's stored text is turned into operations here and now. The schedule thus carries
    // its own copy, and a later change to the scene does not reach it; the title is kept for
    // display and is not written.
    m_sceneArr = CommandString::getStrToCommand(scene.handle_type);
    // The command mode's list is not the scene's to replace.
    if (m_switchIndex == kSceneMode)
        m_editedOperationList = m_sceneArr;
    m_myTable->reloadSection(kOperationSection);
}

// ---- Time, weekdays and exception dates -------------------------------------------------------

void ScheDetailViewController::settingCarryTime()
{
    closedKeyBoard();
    // The sheet can outlast the editor, so its delegate holds a guarded pointer and does nothing
    // once the editor is gone.
    QPointer<ScheDetailViewController> self(this);
    m_picker = CustomDatePicker::initTimeWithDelegate(
        [self](CustomDatePicker *sheet, int index) {
            if (self)
                self->actionSheetClickedButtonAtIndex(sheet, index);
        },
        m_weekArr);
    // Tag 1 marks the time sheet and tag 2 the date sheet; both answer to
    // actionSheetClickedButtonAtIndex, which tells them apart by it.
    m_picker->setTag(1);
    m_picker->showInView();
}

void ScheDetailViewController::chooseDate(int slot)
{
    closedKeyBoard();
    if (slot < 0 || slot >= m_expectionArr.size())
        return;
    // The sheet's answer holds a date but no slot, so the slot is remembered here until the answer
    // comes.
    m_clickDateIndex = slot;
    QPointer<ScheDetailViewController> self(this);
    m_picker = CustomDatePicker::initDateWithDelegate([self](CustomDatePicker *sheet, int index) {
        if (self)
            self->actionSheetClickedButtonAtIndex(sheet, index);
    });
    m_picker->setTag(2);
    m_picker->showInView();
}

void ScheDetailViewController::actionSheetClickedButtonAtIndex(CustomDatePicker *sheet, int index)
{
    // Any answer but confirm leaves the draft untouched, including the cancel that back() sends to
    // an open sheet.
    if (!sheet || index != 1)
        return;
    if (sheet->tag() == 1) {
        m_weekArr = sheet->weekArr();
        // Has to follow the change of m_weekArr, as the mask is computed from it.
        getWeekDay();
        m_scheMold.time = timeOfDay(sheet->chooseDate());
        m_myTable->reloadSection(kTimeSection);
    } else if (sheet->tag() == 2 && m_clickDateIndex >= 0 && m_clickDateIndex < m_expectionArr.size()) {
        // The slot was checked when the sheet opened and is checked again here, since the list may
        // have become shorter in between.
        m_expectionArr[m_clickDateIndex] = sheet->chooseDate().date();
        m_myTable->reloadSection(kDateSection);
    }
}

void ScheDetailViewController::getWeekDay()
{
    // m_weekArr is the list being edited and the mask is derived from it. As done() writes
    // m_scheMold, each change of the list needs this call, or the old days would go out.
    m_scheMold.week = Weekdays::toMask(m_weekArr);
}

QString ScheDetailViewController::executeTimeText() const
{
    // Without a valid time the row stays blank, and checkForm refuses the schedule until one is
    // confirmed.
    return m_scheMold.time.isValid() ? ScheduleTexts::timeText(m_scheMold.time) : QString();
}

QString ScheDetailViewController::cycleDaysText() const
{
    return Weekdays::text(m_weekArr);
}

void ScheDetailViewController::addDate()
{
    closedKeyBoard();
    // The limit counts slots, filled or not. The new slot is empty and is left out by done()
    // unless a date is chosen for it.
    if (m_expectionArr.size() >= kMaxDates) {
        Alerts::showNotice(QStringLiteral("无法添加更多例外日"));
        return;
    }
    m_expectionArr << std::nullopt;
    m_myTable->reloadSection(kDateSection);
}

void ScheDetailViewController::deleteDataCell(int slot)
{
    if (slot < 0 || slot >= m_expectionArr.size())
        return;
    // Later slots move up by one, and the reload gives their rows the new numbers. Deleting the
    // last remaining slot clears it in effect: the list goes from one date to one empty slot.
    m_expectionArr.removeAt(slot);
    if (m_expectionArr.isEmpty())
        m_expectionArr << std::nullopt;
    m_myTable->reloadSection(kDateSection);
}

// ---- Writing ----------------------------------------------------------------------------------

bool ScheDetailViewController::nameInUse(const QString &name) const
{
    // The schedule's own names are its to reuse.
    if ((m_editMode && name == m_openedName) || m_attemptedNames.contains(name))
        return false;
    // Names this editor has already sent are let through above because the records found under
    // them may be its own; otherwise a second try with the same name would be refused as a
    // duplicate. Null entries in the shared list are skipped.
    const auto &records = SharedState::shared().scheduleRecordList;
    return std::any_of(records.cbegin(), records.cend(),
                       [&](const ScheduleMoldPtr &record) { return record && record->name == name; });
}

QString ScheDetailViewController::checkForm(const QList<Operation> &operations) const
{
    // The name is taken as typed, with its spaces. The operations come in already filtered by
    // done(), so a list of half-filled rows counts as empty here, and the mode decides whether the
    // text asks for a command or for a scene.
    const QString name = m_titleField->text();
    const bool commandMode = m_switchIndex == kCommandMode;
    return FormCheck::firstFailure({
        {name.isEmpty(), "请输入日程名称"},
        {nameInUse(name), kDuplicateNameText},
        {FormCheck::outside(name, kNameMin, kNameMax), "日程名称2～8个字符"},
        {!m_scheMold.time.isValid(), "请设置执行时间"},
        {operations.isEmpty() && commandMode, "请设置操作命令和对象"},
        {operations.isEmpty() && !commandMode, "请选择情景模式"},
    });
}

void ScheDetailViewController::done()
{
    closedKeyBoard();
    // Accepted already: the editor is about to close.
    if (m_closeTimer.isActive())
        return;
    // The write before may still store records: what this one deletes first
    // is known only once that one has ended.
    if (isWriting()) {
        ui::Widgets::showError(ScheduleWrite::kUnderWayText);
        return;
    }
    // Empty slots are left out, so three slots with one date chosen give a list of one.
    QList<QDate> dates;
    for (const std::optional<QDate> &slot : std::as_const(m_expectionArr))
        if (slot)
            dates << *slot;
    // An operation for no room writes no record (the link skips it): it is
    // not set, or an edit would delete records and write nothing instead.
    QList<Operation> operations;
    // isComplete() is asked first, since the next test reads through schedule_macAdrs.
    for (const Operation &operation : std::as_const(m_editedOperationList))
        if (operation.isComplete() && !operation.schedule_macAdrs->isEmpty())
            operations << operation;
    // The draft in m_scheMold is not touched before this point, so a refused form leaves it as it
    // was.
    if (!ui::FormWidgets::passes(checkForm(operations)))
        return;
    m_scheMold.type = 1;
    m_scheMold.date_arr = dates;
    m_scheMold.control_arr = operations;
    m_scheMold.name = m_titleField->text();
    // An edit is written as a new record as well. The old one is not changed in place but removed
    // through the deletions below.
    m_scheMold.ID = ScheduleManage::NewRecord;
    // The records under the names this schedule had on the controllers go
    // first: the name it opened with (with the records it was read from), and
    // whatever an attempt that was not accepted may have stored.
    QList<ScheduleMold> deletions;
    // Opened as A, saved as B without acceptance and now saved as C, the list is A, B: both are
    // deleted before C is written. A new schedule at its first try has nothing to delete. A name
    // tried before is deleted even when it is used again, so its records are not doubled.
    QStringList stale = m_attemptedNames;
    if (m_editMode && !stale.contains(m_openedName))
        stale.prepend(m_openedName);
    for (const QString &name : std::as_const(stale)) {
        // Each deletion is a copy of the new schedule under an old name. m_scheMold.records came
        // with the opened schedule and fits that name alone, so it is cleared for the others.
        ScheduleMold old = m_scheMold;
        old.name = name;
        if (!m_editMode || name != m_openedName)
            old.records.clear();
        deletions << old;
    }
    // Noted before the write starts, because even a write without an answer may have stored
    // records; the next try then deletes them. Each name is entered once.
    if (!m_attemptedNames.contains(m_scheMold.name))
        m_attemptedNames << m_scheMold.name;
    m_write = ScheduleWrite::start(m_engine, deletions, m_scheMold);
    emit writing(m_write);
    // An acceptance closes the editor, in time or late; a refusal is left to
    // the guard, as the controllers say nothing more.
    m_write->onFinished(this, [this](const Reply &write) {
        if (write.isAnswered())
            editSuccess();
    });
    // onReply is empty because the handler above already deals with an acceptance. The wait adds
    // the guard, whose length comes from the write itself.
    m_wait.begin(m_write, {.guardMs = m_write->guardMs(), .onReply = [](const Reply &) {}});
}

void ScheDetailViewController::editSuccess()
{
    // The guard stops; the overlay stays as it is until the editor closes.
    m_wait.cancel();
    // The delay grows with the list: three operations wait 3 * kStepMs. While the timer runs,
    // done() returns early, so the same schedule cannot be sent twice.
    m_closeTimer.singleShot(this, kStepMs * int(m_scheMold.control_arr.size()), [this] { back(); });
}

void ScheDetailViewController::back()
{
    // Reached from the back button as well as from the timer. Stopping the timer first keeps it
    // from calling back() a second time after the user has already left.
    m_closeTimer.stop();
    m_wait.end();
    for (const QString &name : kObserved)
        NotificationCenter::defaultCenter().removeObserver(this, name);
    // The sheet reports a cancel to its delegate, which ignores it, and slides away instead of
    // staying over the next screen.
    if (m_picker)
        m_picker->cancel();
    // The editor goes with whatever it has opened over itself.
    if (!m_editMode) {
        // A new schedule's editor is dismissed, while an existing one's is taken off the
        // navigation stack, so the two cases leave in different ways.
        dismiss(true);
    } else if (ui::NavigationController *navigation = navigationController()) {
        const QList<ui::ViewController *> stack = navigation->viewControllers();
        // Goes to the screen below the editor rather than one step back, as a picker may lie on
        // top. With the list, the editor and a room picker on the stack, at is 1 and the target is
        // entry 0. An editor that is not on the stack (-1) or is its root (0) has nothing below it
        // and stays.
        if (const qsizetype at = stack.indexOf(this); at > 0)
            navigation->popTo(stack.at(at - 1), true);
    }
}

// ---- The list ---------------------------------------------------------------------------------

int ScheDetailViewController::numberOfSections(ui::TableView *)
{
    return 3;
}

int ScheDetailViewController::numberOfRows(ui::TableView *, int section)
{
    switch (section) {
    case kOperationSection:
        // The extra row is the button that adds an operation. Scene mode has a single row however
        // many operations the scene holds, as they are not listed there.
        return m_switchIndex == kCommandMode ? int(m_editedOperationList.size()) + 1 : 1;
    case kTimeSection:
        return 1;
    case kDateSection:
        // One row for each slot and one for the add button; with at least one slot kept, the
        // section has two rows or more.
        return int(m_expectionArr.size()) + 1;
    default:
        return 0;
    }
}

int ScheDetailViewController::heightForRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    switch (indexPath.section) {
    case kOperationSection:
        // An operation's height depends on its contents, so a changed operation needs a reload of
        // its section. The fixed heights here have to equal the ones cellForRow passes to fixedRow
        // and the 40 of SlotRow.
        if (m_switchIndex == kCommandMode && indexPath.row < m_editedOperationList.size())
            return AddSceneCell::heightFor(m_editedOperationList.at(indexPath.row));
        return 60;
    case kTimeSection:
        return 120;
    default:
        return indexPath.row < m_expectionArr.size() ? 40 : 80;
    }
}

ui::TableViewCell *ScheDetailViewController::operationCell(ui::TableView *table, int row)
{
    // The caller has checked that row lies inside the list, which at() relies on. The handlers
    // receive the row or the button at the tap, so they check it against the list again.
    AddSceneCell *cell = OperationRows::cell(table, row, m_editedOperationList.at(row), this,
                                             {[this](int r) { clickCommand(r); }, [this](int r) { clickObject(r); },
                                              [this](const ui::ImageButton *button) { deleteControlCell(button); }});
    ui::SwipeToReveal::endGestureRecognizer(cell);
    ui::SwipeToReveal::addGestureRecognizer(cell);
    return cell;
}

ui::TableViewCell *ScheDetailViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const int w = ui::Metrics::width();
    // Scene mode is tested before the operation rows, as m_editedOperationList then holds the
    // scene's operations and row 0 would otherwise be drawn as one of them.
    if (indexPath.section == kOperationSection && m_switchIndex == kSceneMode) {
        ui::TableViewCell *cell = fixedRow(table, QStringLiteral("SceneModeRow"), 60, [this, w](ui::TableViewCell *row) {
            ui::Widgets::button(row, QStringLiteral("sceneButton"), QRect(20, 5, w - 40, 40),
                                [this] { settingSceneModel(); }, {.background = QStringLiteral("scene_cell_bg")});
            ui::Widgets::caption(row, QStringLiteral("sceneCaption"), QStringLiteral("设置情景模式"), QRect(30, 15, 120, 20),
                                 ui::Appearance::systemFont(13, true));
            ui::Widgets::caption(row, QStringLiteral("sceneModel"), QRect(160, 10, 100, 30),
                                 ui::Appearance::systemFont(14, true), ui::Appearance::kBlack,
                                 Qt::AlignRight | Qt::AlignVCenter);
        });
        // Set outside the build function, which does not run again for a reused cell; a newly
        // chosen scene would otherwise not show.
        cell->findChild<QLabel *>(QStringLiteral("sceneModel"))->setText(m_sceneTitle);
        return cell;
    }
    if (indexPath.section == kOperationSection) {
        if (indexPath.row < m_editedOperationList.size())
            return operationCell(table, indexPath.row);
        // The row after the last operation. Its handler carries no row number, so the cell can be
        // reused unchanged wherever it stands.
        return fixedRow(table, QStringLiteral("AddCommandRow"), 60, [this, w](ui::TableViewCell *row) {
            ui::Widgets::titleButton(
                row, QStringLiteral("addCommandButton"), QStringLiteral("添加操作命令"), QRect(20, 10, w - 40, 40),
                ui::Appearance::systemFont(15, true), ui::Appearance::kWhite, [this] { addNewCommand(); },
                {.background = QStringLiteral("blue_btn_normal"), .highlighted = QStringLiteral("blue_btn_selected")});
        });
    }
    if (indexPath.section == kTimeSection) {
        ui::TableViewCell *cell = fixedRow(table, QStringLiteral("TimeRow"), 120, [this, w](ui::TableViewCell *row) {
            ui::Widgets::caption(row, QStringLiteral("timeCaption"), QStringLiteral("设置执行时间"), QRect(20, 5, 200, 20),
                                 ui::Appearance::systemFont(14, true));
            ui::Widgets::button(row, QStringLiteral("timeButton"), QRect(20, 30, w - 40, 40),
                                [this] { settingCarryTime(); }, {.background = QStringLiteral("scene_cell_bg")});
            ui::Widgets::caption(row, QStringLiteral("executeTime"), QRect(30, 40, 100, 20),
                                 ui::Appearance::systemFont(14, true));
            ui::Widgets::caption(row, QStringLiteral("cycleDays"), QRect(120, 40, 160, 20),
                                 ui::Appearance::systemFont(12, true), ui::Appearance::kBlack,
                                 Qt::AlignRight | Qt::AlignVCenter);
            ui::Widgets::caption(row, QStringLiteral("dateCaption"), QStringLiteral("例外日"), QRect(20, 90, 80, 20),
                                 ui::Appearance::systemFont(14, true));
            ui::Widgets::caption(row, QStringLiteral("dateLimit"), QStringLiteral("最多可添加10个例外日"),
                                 QRect(100, 90, w - 120, 20), ui::Appearance::systemFont(12, true),
                                 ui::Appearance::kDarkGrey, Qt::AlignRight | Qt::AlignVCenter);
        });
        // Time and weekdays are set on every reload, so a confirmed time sheet shows up as soon as
        // this section is read again.
        cell->findChild<QLabel *>(QStringLiteral("executeTime"))->setText(executeTimeText());
        cell->findChild<QLabel *>(QStringLiteral("cycleDays"))->setText(cycleDaysText());
        return cell;
    }
    // Has to be tested before the slot rows below: this row number equals the size of the list and
    // is no valid index for at().
    if (indexPath.row == m_expectionArr.size()) {
        return fixedRow(table, QStringLiteral("AddDateRow"), 80, [this, w](ui::TableViewCell *row) {
            ui::Widgets::button(row, QStringLiteral("addDateButton"), QRect(20, 0, w - 40, 40), [this] { addDate(); },
                                {.background = QStringLiteral("sche_cell_three")});
        });
    }
    auto *slot = static_cast<SlotRow *>(table->dequeueReusableCell(QStringLiteral("SlotRow")));
    if (!slot) {
        // The handlers belong to the row and may be called after the editor is gone, so they hold
        // a guarded pointer. They are given once, and the slot number is supplied by the row at
        // each tap.
        QPointer<ScheDetailViewController> self(this);
        slot = new SlotRow(
            [self](int index) {
                if (self)
                    self->chooseDate(index);
            },
            [self](int index) {
                if (self)
                    self->deleteDataCell(index);
            });
    }
    // Gives the row its slot number as well as its date; without this call a reused row would open
    // or delete the slot it showed before.
    slot->showSlot(indexPath.row, m_expectionArr.at(indexPath.row));
    return slot;
}
