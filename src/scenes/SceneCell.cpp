/*
 * Builds a scene row from two overlapping layers, the content in front and the delete action
 * behind it, and lays out its texts. The constructor creates the parts and leaves the picture, the
 * row numbers and the click handlers to the table's owner. setTexts has to run for each use of the
 * cell, because it also decides whether the description is shown and where the title stands.
 */
#include "scenes/SceneCell.h"

#include "ui/Animations.h"
#include "ui/Appearance.h"
#include "ui/ImageButton.h"
#include "ui/ImageView.h"
#include "ui/Tags.h"
#include "ui/Widgets.h"

#include <QLabel>

SceneCell::SceneCell(const QString &reuseIdentifier, QWidget *parent) : ui::TableViewCell(reuseIdentifier, parent)
{
    setSelectionStyleNone(true);
    // The action view lies under the content, which uncovers it when it moves left.
    auto *action = new QWidget(this);
    ui::setTag(action, 1001);
    action->setGeometry(250, 7, 70, 50);
    delete_btn = ui::Widgets::button(action, QStringLiteral("delete_btn"), {0, 0, 70, 50}, {},
                                     {.background = QStringLiteral("cell_delete_btn")});
    // The action starts both transparent and hidden; a hidden widget takes no clicks, so a closed
    // row cannot be deleted by accident.
    ui::Animations::setOpacity(action, 0.0);
    action->hide();

    // Being created second, the content is stacked above the action. It spans x 20 to 300 and the
    // action starts at 250, so it must move left by at least 50 to uncover the delete button
    // fully.
    auto *content = new QWidget(this);
    ui::setTag(content, 1000);
    content->setGeometry(20, 7, 280, 50);
    bg_view = new ui::ImageView(QStringLiteral("scene_cell_bg"), content);
    bg_view->setObjectName(QStringLiteral("bg_view"));
    bg_view->setGeometry(0, 0, 280, 50);
    head_img = new ui::ImageView(content);
    head_img->setObjectName(QStringLiteral("head_img"));
    head_img->setGeometry(8, 5, 40, 40);
    head_img->setContentMode(ui::ImageView::ContentMode::AspectFill);
    head_img->setCornerRadius(6);
    title_lab = ui::Widgets::label(content, QStringLiteral("title_lab"), {58, 8, 140, 22},
                                   ui::Appearance::systemFont(15, true));
    detail_lab = ui::Widgets::label(content, QStringLiteral("detail_lab"), {58, 30, 140, 14},
                                    ui::Appearance::systemFont(11), ui::Appearance::kDarkGrey);
    send_btn = ui::Widgets::titleButton(
        content, QStringLiteral("send_btn"), QStringLiteral("下发"), {210, 10, 60, 30},
        ui::Appearance::systemFont(14, true), ui::Appearance::kWhite, {},
        {.background = QStringLiteral("blue_btn_normal"), .highlighted = QStringLiteral("blue_btn_selected")});
}

void SceneCell::setTexts(const QString &title, const QString &detail)
{
    title_lab->setText(title);
    detail_lab->setText(detail);
    detail_lab->setVisible(!detail.isEmpty());
    // Alone, the 22-high title is centred in the 50-high content: (50 - 22) / 2 = 14. With a
    // description it moves up to 8 and ends at 30, where the description begins.
    title_lab->move(title_lab->x(), detail.isEmpty() ? 14 : 8);
}
