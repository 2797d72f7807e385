#pragma once

class QString;
class QWidget;

namespace ui {
class TableView;
} // namespace ui

// The view of a list screen.
namespace ui::ListScreen {

// Screen-sized, the background picture, and a list (named name) of the
// screen's width and the given height below the navigation bar
// (contentTopInset), returned in table.
QWidget *getListScreen(TableView *&table, const QString &name, int height);

} // namespace ui::ListScreen
