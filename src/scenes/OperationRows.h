#pragma once

#include "model/Operation.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class AddSceneCell;
class QObject;

namespace ui {
class ImageButton;
class Storyboard;
class TableView;
class ViewController;
} // namespace ui

// The operation list of an editor, the scene editor's and the schedule
// editor's alike: rows of AddSceneCell whose buttons carry their row, the
// pickers opened for one row, and their answers applied to the row they name.
namespace OperationRows {

struct Actions
{
    std::function<void(int row)> command;
    std::function<void(int row)> object;
    std::function<void(const ui::ImageButton *deleteButton)> remove;
};

// The row's cell (from the table's reuse queue, or new and wired to the
// actions, which run while context lives), filled from the operation; its
// command and rooms buttons carry the row in their tags, the delete button
// in its title for the disabled state. The swipe to reveal the delete
// button is the editor's to give.
AddSceneCell *cell(ui::TableView *table, int row, const Operation &operation, QObject *context,
                   const Actions &actions);

// The row a delete button carries, when the list has it.
std::optional<int> rowOf(const ui::ImageButton *deleteButton, qsizetype rows);

// The two pickers of an operation row: "CommandViewController" and "ControlObjectView".
void registerScreens(ui::Storyboard &board);

// Pushes the operation picker for the row (it starts empty: a changed
// command is composed anew).
void openCommandPicker(ui::ViewController *editor, int row);
// Pushes the target-room picker for the row, with its rooms; limitMode is
// the picker's section_index (from "2" on, at most 16 rooms).
void openRoomPicker(ui::ViewController *editor, int row, const QString &limitMode, const Operation &operation);

// A picker's answer into the operation of the row it names; false (nothing
// changed) when it names no row of the list.
bool applyCommand(QList<Operation> &operations, const QVariantMap &userInfo);
bool applyRooms(QList<Operation> &operations, const QVariantMap &userInfo);

} // namespace OperationRows
