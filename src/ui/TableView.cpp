/*
 * Lays out the entire table in one pass: reloadData() asks the data source for sections and rows
 * from top to bottom, stacks their widgets in the content view and records them in m_rows. The
 * lookups answer from that record and not from the data source, so they describe the last load.
 * Cells pass from one load to the next through m_reusable, where dequeueReusableCell() finds them
 * while the rows are being asked for.
 */
#include "ui/TableView.h"

#include "ui/Appearance.h"
#include "ui/Gestures.h"
#include "ui/Images.h"

#include <QPainter>

namespace ui {

TableViewCell::TableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent), m_reuseIdentifier(reuseIdentifier)
{
    setObjectName(reuseIdentifier);
}

void TableViewCell::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void TableViewCell::setBackgroundImage(const QString &normal, const QString &selected)
{
    m_background = normal.isEmpty() ? QPixmap() : Images::named(normal);
    m_selectedBackground = selected.isEmpty() ? QPixmap() : Images::named(selected);
    update();
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool selectedLook = m_selected && !m_noSelectionLook;
    // A selected cell without a selected picture keeps its normal one and gets the highlight
    // colour over it; with m_noSelectionLook it is drawn as unselected, though m_selected stays
    // set.
    const QPixmap &background = selectedLook && !m_selectedBackground.isNull() ? m_selectedBackground : m_background;
    if (!background.isNull())
        painter.drawPixmap(rect(), background);
    if (selectedLook && m_selectedBackground.isNull())
        painter.fillRect(rect(), Appearance::kRowHighlight);
}

TableView::TableView(QWidget *parent) : ScrollView(parent, Qt::Vertical)
{
    setObjectName("tableView");
}

// Hands out a cell only during reloadData(), which empties the pool at its end; at other times the
// result is null and the caller makes a new cell. The entry is erased before the cell is checked,
// so pointers to destroyed cells drop out on the way.
TableViewCell *TableView::dequeueReusableCell(const QString &reuseIdentifier)
{
    for (auto it = m_reusable.find(reuseIdentifier); it != m_reusable.end() && it.key() == reuseIdentifier;) {
        QPointer<TableViewCell> cell = it.value();
        it = m_reusable.erase(it);
        if (cell) {
            cell->setSelected(false);
            cell->prepareForReuse();
            return cell;
        }
    }
    return nullptr;
}

void TableView::setTableHeaderView(QWidget *view)
{
    if (m_tableHeader && m_tableHeader != view)
        m_tableHeader->deleteLater();
    m_tableHeader = view;
    if (view) {
        view->setParent(contentView());
        // The view's own height is kept, as reloadData() starts the first section below it; set
        // the height before the call.
        view->setGeometry(0, 0, width(), view->height());
        view->show();
    }
    reloadData();
}

void TableView::reloadData()
{
    // Every cell of the last load may be handed out again.
    m_reusable.clear();
    for (const Row &row : m_rows)
        if (row.cell) {
            row.cell->hide();
            m_reusable.insert(row.cell->reuseIdentifier(), row.cell);
        }
    // The data source must return a new header widget on each load, since the old ones are already
    // marked for deletion here.
    for (const auto &header : m_headers)
        if (header) {
            header->hide(); // gone from the screen now, deleted later
            header->deleteLater();
        }
    m_rows.clear();
    m_headers.clear();
    int y = m_tableHeader ? m_tableHeader->height() : 0;
    const int sections = m_dataSource ? m_dataSource->numberOfSections(this) : 0;
    for (int s = 0; s < sections; ++s) {
        QWidget *header = m_dataSource->viewForHeader(this, s);
        const int headerHeight = m_dataSource->heightForHeader(this, s);
        if (header) {
            header->setParent(contentView());
            header->setGeometry(0, y, width(), headerHeight);
            header->show();
        }
        m_headers << header;
        // The height counts even when there is no header widget, so a section can have an empty
        // gap above it.
        y += headerHeight;
        const int rows = m_dataSource->numberOfRows(this, s);
        for (int r = 0; r < rows; ++r) {
            const IndexPath path{s, r};
            TableViewCell *cell = m_dataSource->cellForRow(this, path);
            const QRect rect(0, y, width(), m_dataSource->heightForRow(this, path));
            y += rect.height();
            // A row without a cell is recorded too: it keeps its space and its place in
            // numberOfRows() and rectForRow().
            m_rows.append({path, cell, rect});
            if (!cell)
                continue;
            cell->setParent(contentView());
            cell->setGeometry(rect);
            cell->show();
            // A reused cell brings its tap gesture along; a second one would report each tap
            // twice.
            if (!cell->findChild<TapGesture *>("rowTap", Qt::FindDirectChildrenOnly)) {
                auto *tap = new TapGesture(cell);
                tap->setObjectName("rowTap");
                // Captures the cell and not its path, because the cell may stand for another row
                // after the next load.
                connect(tap, &TapGesture::recognized, this, [this, cell] { selectCell(cell); });
            }
        }
    }
    // Cells not handed out again go.
    for (const auto &unused : std::as_const(m_reusable))
        if (unused)
            unused->deleteLater();
    m_reusable.clear();
    setContentSize({width(), y});
}

void TableView::reloadSection(int)
{
    reloadData();
}

// Only reports the row; marking the cell as selected is left to the data source. A cell that is
// not in the last load gives row -1 and is ignored.
void TableView::selectCell(TableViewCell *cell)
{
    const IndexPath path = indexPathForCell(cell);
    if (path.row < 0 || !m_dataSource)
        return;
    m_dataSource->didSelectRow(this, path);
}

TableViewCell *TableView::cellForRow(const IndexPath &indexPath) const
{
    for (const Row &row : m_rows)
        if (row.path == indexPath)
            return row.cell;
    return nullptr;
}

QWidget *TableView::headerView(int section) const
{
    return section >= 0 && section < m_headers.size() ? m_headers[section].data() : nullptr;
}

IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (const Row &row : m_rows)
        if (row.cell == cell)
            return row.path;
    return {-1, -1};
}

// Counts the recorded rows, so a change in the data source shows only after a reload; an unknown
// section gives 0.
int TableView::numberOfRows(int section) const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [section](const Row &r) { return r.path.section == section; }));
}

QRect TableView::rectForRow(const IndexPath &indexPath) const
{
    for (const Row &row : m_rows)
        if (row.path == indexPath)
            return row.rect;
    return {};
}

} // namespace ui
