/*
 * Builds a grid of picture buttons from a fixed table and turns a tap into a notification carrying
 * two image names. The opener sets the editor flag beforehand, and changeRoomImage reads it at the
 * tap to pick the notification's name. The pictures themselves are not sent; EditorPicture loads
 * them by name.
 */
#include "shell/RoomImageViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "ui/Appearance.h"
#include "ui/BarButton.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Metrics.h"
#include "ui/ScreenBackground.h"
#include "ui/Storyboard.h"
#include "ui/Widgets.h"

#include <QLabel>

// The order here is the order in the grid, row by row. Both image names of an entry must load,
// because EditorPicture ignores a pair with a missing picture.
const RoomImageViewController::PicturePair RoomImageViewController::kPictures[9] = {
    {"canting", "餐厅", "room_icon_canting", "room_detail_icon_ct"},
    {"chufang", "厨房", "room_icon_chufang", "room_detail_icon_cf"},
    {"ertong", "儿童房", "room_icon_ertong", "room_detail_icon_et"},
    {"keting", "客厅", "room_icon_keting", "room_detail_icon_kf"},
    {"shufang", "书房", "room_icon_shufang", "room_detail_icon_sf"},
    {"yule", "娱乐室", "room_icon_yule", "room_detail_icon_yl"},
    {"zhuwo", "主卧", "room_icon_zhuwo", "room_detail_icon_zw"},
    {"jianshen", "健身房", "room_icon_jianshen", "room_detail_icon_js"},
    {"group", "默认", "room_icon_default", "room_detail_icon_mr"},
};

RoomImageViewController::RoomImageViewController(QObject *parent) : ui::ViewController(parent) {}

void RoomImageViewController::registerScreens(ui::Storyboard &board)
{
    board.registerScreen(QStringLiteral("RoomImageViewController"), [] { return new RoomImageViewController; });
}

void RoomImageViewController::viewDidLoad()
{
    setTitle(QStringLiteral("选择图片"));
    navigationItem().setLeftView(ui::BarButton::back(this, [this] { back(); }));
    QWidget *root = view();
    ui::ScreenBackground::getBackgroundImg(root)->lower();

    const int w = ui::Metrics::width();
    const int cell = w / 3;
    for (int i = 0; i < int(std::size(kPictures)); ++i) {
        // The click handler keeps a reference to this entry, which is valid because the table is
        // static and outlives the screen.
        const PicturePair &pair = kPictures[i];
        // Three columns, rows 120 high. At a width of 320 a cell is 106 wide, so entry 5 is in
        // column 2, row 1: x is 212, y is 140 below the navigation bar, and its 80 wide button
        // starts at 212 + 13 = 225.
        const QRect frame((i % 3) * cell, ui::Metrics::navigationBarHeight + 20 + (i / 3) * 120, cell, 120);
        ui::Widgets::button(root, QStringLiteral("btn_") + QLatin1String(pair.action),
                            {frame.x() + (cell - 80) / 2, frame.y() + 6, 80, 80},
                            [this, &pair] {
                                changeRoomImage(QLatin1String(pair.imageName), QLatin1String(pair.detailName));
                            },
                            {.image = QLatin1String(pair.imageName)});
        // The button ends 86 below the cell's top, so the caption at 90 stays clear of it.
        ui::Widgets::label(root, {}, QString::fromUtf8(pair.caption), {frame.x(), frame.y() + 90, cell, 22},
                           ui::Appearance::systemFont(14), ui::Appearance::kInputText, Qt::AlignCenter);
    }
}

void RoomImageViewController::changeRoomImage(const QString &imageName, const QString &detailName)
{
    // Posted before the chooser is dismissed, while this object and its flag are still certain to
    // exist.
    NotificationCenter::defaultCenter().post(m_editGroup ? Notification::kChangeGroupImage
                                                         : Notification::kChangeRoomImage,
                                             {{Notification::kImageName, imageName},
                                              {Notification::kDetailName, detailName}});
    dismiss(true);
}

void RoomImageViewController::back()
{
    dismiss(true);
}
