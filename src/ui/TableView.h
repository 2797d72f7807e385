#pragma once

#include "ui/ScrollView.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>

namespace ui {

class TableView;

struct IndexPath
{
    int section = 0;
    int row = 0;
    bool operator==(const IndexPath &) const = default;
};

// A row of a TableView. Subclass it for a custom cell and lay its widgets
// out in its own coordinates; the table sets its width and the row height.
// Background pictures for the normal and the selected look are optional.
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit TableViewCell(const QString &reuseIdentifier, QWidget *parent = nullptr);
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setSelectionStyleNone(bool none) { m_noSelectionLook = none; }
    void setBackgroundImage(const QString &normal, const QString &selected = {});
    // Called before a reused cell is handed out again.
    virtual void prepareForReuse() {}

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_reuseIdentifier;
    QPixmap m_background;
    QPixmap m_selectedBackground;
    bool m_selected = false;
    bool m_noSelectionLook = false;
};

// What a screen tells its table: sections, rows, cells, heights, headers,
// and the tapped row.
class TableViewDataSource
{
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView *) { return 1; }
    virtual int numberOfRows(TableView *table, int section) = 0;
    virtual TableViewCell *cellForRow(TableView *table, const IndexPath &indexPath) = 0;
    virtual int heightForRow(TableView *, const IndexPath &) { return 44; }
    virtual QWidget *viewForHeader(TableView *, int) { return nullptr; }
    virtual int heightForHeader(TableView *, int) { return 0; }
    virtual void didSelectRow(TableView *, const IndexPath &) {}
};

// A vertical list of sections with headers and rows of custom cells:
//     TableViewCell *cellForRow(TableView *t, const IndexPath &p) override {
//         auto *cell = static_cast<SceneCell *>(t->dequeueReusableCell("SceneCell"));
//         if (!cell) cell = new SceneCell("SceneCell");
//         ... fill it for p ...
//         return cell;
//     }
// reloadData() asks the data source again; cells of the last load are handed
// out again through dequeueReusableCell. A tap on a row (not on a button in
// it) reaches didSelectRow.
class TableView : public ScrollView
{
    Q_OBJECT
public:
    explicit TableView(QWidget *parent = nullptr);

    void setDataSource(TableViewDataSource *dataSource) { m_dataSource = dataSource; }
    // A view above the first section that scrolls with the rows and, unlike
    // section headers, is kept across reloads (a form's fields, say). The
    // table takes it over; its height is its own.
    void setTableHeaderView(QWidget *view);
    QWidget *tableHeaderView() const { return m_tableHeader; }
    void reloadData();
    void reloadSection(int section); // the whole table is laid out again
    TableViewCell *dequeueReusableCell(const QString &reuseIdentifier);

    TableViewCell *cellForRow(const IndexPath &indexPath) const;
    QWidget *headerView(int section) const;
    IndexPath indexPathForCell(const TableViewCell *cell) const; // {-1, -1} when not shown
    int numberOfRows(int section) const;
    QRect rectForRow(const IndexPath &indexPath) const; // in content coordinates

private:
    void selectCell(TableViewCell *cell);

    TableViewDataSource *m_dataSource = nullptr;
    QPointer<QWidget> m_tableHeader;
    struct Row
    {
        IndexPath path;
        QPointer<TableViewCell> cell;
        QRect rect;
    };
    QList<Row> m_rows;
    QList<QPointer<QWidget>> m_headers;
    QMultiHash<QString, QPointer<TableViewCell>> m_reusable;
};

} // namespace ui
