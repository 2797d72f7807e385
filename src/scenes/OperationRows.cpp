/*
 * Connects an editor's operation list to its cells and its two pickers. A row number travels out
 * with the cell's buttons and the opened picker, and comes back in the picker's answer, where
 * applyCommand or applyRooms writes the value into that operation. There is no state here: the
 * editor owns the list and redraws it when an apply function returns true.
 */
#include "scenes/OperationRows.h"

#include "scenes/AddSceneCell.h"
#include "scenes/CommandViewController.h"
#include "scenes/ControlObjectView.h"
#include "scenes/PickerAnswers.h"
#include "ui/ImageButton.h"
#include "ui/NavigationController.h"
#include "ui/Storyboard.h"

namespace OperationRows {

AddSceneCell *cell(ui::TableView *table, int row, const Operation &operation, QObject *context,
                   const Actions &actions)
{
    auto *cell = static_cast<AddSceneCell *>(table->dequeueReusableCell(QStringLiteral("AddSceneCell")));
    if (!cell) {
        // The buttons are connected only when a cell is made, since connecting again on reuse
        // would run an action several times per click. The handlers therefore read the row from
        // the button at click time instead of capturing it.
        cell = new AddSceneCell;
        ui::ImageButton *command = cell->command_btn;
        ui::ImageButton *object = cell->object_btn;
        ui::ImageButton *remove = cell->delete_btn;
        QObject::connect(command, &QAbstractButton::clicked, context,
                         [command, run = actions.command] { run(command->tag()); });
        QObject::connect(object, &QAbstractButton::clicked, context,
                         [object, run = actions.object] { run(object->tag()); });
        QObject::connect(remove, &QAbstractButton::clicked, context, [remove, run = actions.remove] { run(remove); });
    }
    // Done for new and reused cells alike, so the contents and row numbers of an earlier use are
    // overwritten.
    cell->initWithCell(operation);
    cell->command_btn->setTag(row);
    cell->object_btn->setTag(row);
    cell->delete_btn->setTitle(PickerAnswers::rowText(row), ui::ImageButton::Disabled);
    return cell;
}

std::optional<int> rowOf(const ui::ImageButton *deleteButton, qsizetype rows)
{
    bool ok = false;
    // A null button leaves ok false, and so does a title that is not a number. The range check
    // catches a row that has since left the list: row 3 is refused once only 3 rows remain.
    const int row = deleteButton ? deleteButton->title(ui::ImageButton::Disabled).toInt(&ok) : -1;
    if (!ok || row < 0 || row >= rows)
        return std::nullopt;
    return row;
}

void registerScreens(ui::Storyboard &board)
{
    CommandViewController::registerScreens(board);
    board.registerScreen(QStringLiteral("ControlObjectView"), [] { return new ControlObjectView; });
}

void openCommandPicker(ui::ViewController *editor, int row)
{
    ui::pushScreen<CommandViewController>(editor, QStringLiteral("CommandViewController"),
                                          [row](CommandViewController &picker) {
                                              picker.setIndexRow(PickerAnswers::rowText(row));
                                          });
}

void openRoomPicker(ui::ViewController *editor, int row, const QString &limitMode, const Operation &operation)
{
    // The setup captures by reference, so it must run before this function returns. An operation
    // without rooms leaves the picker's list empty.
    ui::pushScreen<ControlObjectView>(editor, QStringLiteral("ControlObjectView"), [&](ControlObjectView &picker) {
        picker.setRowIndex(PickerAnswers::rowText(row));
        picker.setSectionIndex(limitMode);
        if (operation.schedule_macAdrs)
            picker.setSelectRoomArr(*operation.schedule_macAdrs);
    });
}

bool applyCommand(QList<Operation> &operations, const QVariantMap &userInfo)
{
    const auto answer = PickerAnswers::command(userInfo);
    // The list may have shrunk while the picker was open, so the row is checked against its
    // present size before it is used as an index.
    if (!answer || answer->row >= operations.size())
        return false;
    operations[answer->row].schedule_command = answer->value;
    return true;
}

bool applyRooms(QList<Operation> &operations, const QVariantMap &userInfo)
{
    const auto answer = PickerAnswers::rooms(userInfo);
    if (!answer || answer->row >= operations.size())
        return false;
    operations[answer->row].schedule_macAdrs = answer->value;
    return true;
}

} // namespace OperationRows
