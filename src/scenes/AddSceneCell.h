#pragma once

#include "model/Operation.h"
#include "ui/TableView.h"

#include <array>

class QLabel;

namespace ui {
class ImageButton;
class ImageView;
class MarqueeLabel;
} // namespace ui

// The row of one operation in the scene and schedule editors: its command
// (caption and the command's text running through a narrow field) and its
// target rooms (caption and the pictures and names of the first three), each
// part a button that opens its picker, and the delete button that a left
// swipe reveals (content view tag 1000, action view tag 1001). A row without
// rooms is 100 high, with rooms 120. The editor wires the buttons and gives
// them the row: the command and rooms buttons in their tags, the delete
// button in its title for the disabled state (never shown).
class AddSceneCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kHeightWithoutRooms = 100;
    static constexpr int kHeightWithRooms = 120;
    static constexpr int kRollStartX = 155;
    static constexpr int kRollMs = 8800;

    explicit AddSceneCell(QWidget *parent = nullptr);

    static int heightFor(const Operation &operation);
    // Fills the row from the operation.
    void initWithCell(const Operation &operation);

    QWidget *bg_view = nullptr; // the content view, tag 1000
    ui::ImageView *cell_bg = nullptr;
    ui::ImageButton *command_btn = nullptr;
    ui::ImageButton *object_btn = nullptr;
    QLabel *command_lab = nullptr;
    QLabel *object_lab = nullptr;
    ui::MarqueeLabel *contrl_lab = nullptr;
    std::array<ui::ImageView *, 3> room_img{};
    std::array<QLabel *, 3> room_lab{};
    ui::ImageView *arrow_img = nullptr;
    ui::ImageButton *delete_btn = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_action = nullptr; // tag 1001
};
