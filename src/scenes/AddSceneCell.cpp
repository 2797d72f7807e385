/*
 * Builds and fills the table row for one operation. The constructor creates the widgets once,
 * resizeEvent fits them to the row's height, and initWithCell sets the contents, so one cell can
 * be filled repeatedly with different operations. Whether the operation has a room list decides
 * both the height from heightFor and the layout in initWithCell, and the two tests must stay the
 * same.
 */
#include "scenes/AddSceneCell.h"

#include "services/CommandString.h"
#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/ImageLoader.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/MarqueeLabel.h"
#include "ui/Tags.h"
#include "ui/Widgets.h"

#include <QLabel>

namespace {
constexpr int kMargin = 5; // above and below the content
// Pictures start at x 100, 155 and 210; the last is 40 wide and ends at 250, clear of the arrow at
// 260.
constexpr int kRoomPitch = 55;
} // namespace

AddSceneCell::AddSceneCell(QWidget *parent) : ui::TableViewCell(QStringLiteral("AddSceneCell"), parent)
{
    setSelectionStyleNone(true);
    // Under the content, which uncovers it when it moves left.
    m_action = new QWidget(this);
    ui::setTag(m_action, 1001);
    delete_btn = ui::Widgets::button(m_action, QStringLiteral("delete_btn"),
                                     {0, 0, 70, kHeightWithoutRooms - 2 * kMargin});
    // Starts both transparent and hidden, so a row at rest shows no delete button.
    ui::Animations::setOpacity(m_action, 0.0);
    m_action->hide();

    bg_view = new QWidget(this);
    bg_view->setObjectName(QStringLiteral("bg_view"));
    ui::setTag(bg_view, 1000);
    // At -20 the 280 wide content ends at 260, which uncovers 60 of the action view's 70 pixels,
    // from 250 to 320.
    bg_view->move(20, kMargin); // at rest; the swipe moves it to -20 and back
    cell_bg = new ui::ImageView(bg_view);
    cell_bg->setObjectName(QStringLiteral("cell_bg"));

    const QFont caption = ui::Appearance::systemFont(14, true);
    command_lab = ui::Widgets::label(bg_view, QStringLiteral("command_lab"), {10, 12, 85, 20}, caption);
    // The command's text runs through a field that clips it.
    auto *field = new QWidget(bg_view);
    field->setObjectName(QStringLiteral("contrl_field"));
    field->setGeometry(100, 13, 160, 20);
    contrl_lab = new ui::MarqueeLabel(field);
    contrl_lab->setObjectName(QStringLiteral("contrl_lab"));
    contrl_lab->setGeometry(0, 0, 160, 20);
    contrl_lab->setFont(ui::Appearance::systemFont(13));
    ui::Appearance::setTextColor(contrl_lab, ui::Appearance::kDarkGrey);

    object_lab = ui::Widgets::label(bg_view, QStringLiteral("object_lab"), {10, 55, 85, 20}, caption);
    for (int k = 0; k < 3; ++k) {
        room_img[k] = new ui::ImageView(bg_view);
        room_img[k]->setObjectName(QStringLiteral("room_img_%1").arg(k + 1));
        room_img[k]->setGeometry(100 + k * kRoomPitch, 46, 40, 40);
        room_img[k]->setContentMode(ui::ImageView::ContentMode::AspectFill);
        room_img[k]->setCornerRadius(5);
        room_lab[k] = ui::Widgets::label(bg_view, QStringLiteral("room_lab_%1").arg(k + 1),
                                         {95 + k * kRoomPitch, 88, 50, 16}, ui::Appearance::systemFont(11),
                                         ui::Appearance::kDarkGrey, Qt::AlignCenter);
    }
    arrow_img = new ui::ImageView(QStringLiteral("rd_right_arrow_default"), bg_view);
    arrow_img->setObjectName(QStringLiteral("arrow_img"));
    arrow_img->setContentMode(ui::ImageView::ContentMode::AspectFit);

    // The two parts of the row take the taps (direct children of the content,
    // so that an open row's buttons stop taking them).
    command_btn = ui::Widgets::button(bg_view, QStringLiteral("command_btn"), {0, 0, 280, 44});
    // Has no height until resizeEvent gives it the part below the command button.
    object_btn = ui::Widgets::button(bg_view, QStringLiteral("object_btn"), {0, 0, 280, 0});
}

int AddSceneCell::heightFor(const Operation &operation)
{
    return operation.schedule_macAdrs ? kHeightWithRooms : kHeightWithoutRooms;
}

void AddSceneCell::resizeEvent(QResizeEvent *)
{
    // A row 100 high leaves 90 for the content, so the rooms button gets 90 - 44 = 46; a row 120
    // high leaves 110 and gives it 66.
    const int contentHeight = height() - 2 * kMargin;
    // The current x is kept, so a resize does not push an opened row shut.
    bg_view->setGeometry(bg_view->x(), kMargin, 280, contentHeight);
    cell_bg->setGeometry(0, 0, 280, contentHeight);
    object_btn->setGeometry(0, 44, 280, contentHeight - 44);
    m_action->setGeometry(250, kMargin, 70, contentHeight);
    delete_btn->resize(70, contentHeight);
}

void AddSceneCell::initWithCell(const Operation &operation)
{
    // Both branches set caption and text, because the cell may still hold another operation.
    // Rolling is stopped before the text is emptied.
    if (!operation.schedule_command) {
        command_lab->setText(QStringLiteral("设置操作命令"));
        contrl_lab->stopRolling();
        contrl_lab->setText(QString());
    } else {
        command_lab->setText(QStringLiteral("命令"));
        contrl_lab->setText(CommandString::converTextForDisplay(*operation.schedule_command));
        // The label takes the width of its text, which may exceed the field's 160. The roll starts
        // at x 155, just inside the field's right edge.
        contrl_lab->sizeToText();
        contrl_lab->roll(kRollStartX, kRollMs);
    }

    // What counts is that a list is set, not that it holds rooms: an empty list still gets the
    // taller layout.
    const bool hasRooms = operation.schedule_macAdrs.has_value();
    object_lab->setText(hasRooms ? QStringLiteral("控制对象") : QStringLiteral("设置控制对象"));
    cell_bg->setImageNamed(hasRooms ? QStringLiteral("scene_cell_image") : QStringLiteral("login_input_bg"));
    object_lab->move(10, hasRooms ? 60 : 55);
    arrow_img->setGeometry(260, hasRooms ? 63 : 58, 10, 13);
    delete_btn->setBackgroundImage(hasRooms ? QStringLiteral("cell_delete_big") : QStringLiteral("cell_delete_small"));

    const QList<KivoDevicePtr> rooms = operation.schedule_macAdrs.value_or(QList<KivoDevicePtr>());
    for (int k = 0; k < 3; ++k) {
        // Places beyond the list get null and are hidden, which also removes rooms of an earlier
        // filling. With five rooms, the fourth and fifth are not drawn.
        const KivoDevicePtr room = k < rooms.size() ? rooms.at(k) : nullptr;
        room_img[k]->setVisible(room != nullptr);
        room_lab[k]->setVisible(room != nullptr);
        if (!room)
            continue;
        // The room's own picture, or else the default icon, is handed over as the placeholder for
        // the load from image_url.
        const QImage placeholder =
            room->pic.isNull() ? ui::Images::named(QStringLiteral("room_icon_default")).toImage() : room->pic;
        ui::ImageLoader::shared().load(room_img[k], room->image_url, placeholder);
        room_lab[k]->setText(room->name);
    }
}
