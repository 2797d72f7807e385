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
    delete_btn = ui::ImageButton::make({70, 50}, {}, action);
    delete_btn->setObjectName(QStringLiteral("delete_btn"));
    delete_btn->setBackgroundImage(QStringLiteral("cell_delete_btn"));
    ui::Animations::setOpacity(action, 0.0);
    action->hide();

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
    title_lab = ui::Widgets::label(content, QStringLiteral("title_lab"), {58, 8, 140, 22}, ui::Appearance::systemFont(15, true));
    detail_lab = ui::Widgets::label(content, QStringLiteral("detail_lab"), {58, 30, 140, 14}, ui::Appearance::systemFont(11),
                               ui::Appearance::kDarkGrey);
    send_btn = ui::ImageButton::make({60, 30}, {}, content);
    send_btn->setObjectName(QStringLiteral("send_btn"));
    send_btn->move(210, 10);
    send_btn->setBackgroundImage(QStringLiteral("blue_btn_normal"));
    send_btn->setBackgroundImage(QStringLiteral("blue_btn_selected"), ui::ImageButton::Highlighted);
    send_btn->setTitle(QStringLiteral("下发"));
    send_btn->setTitleColor(Qt::white);
    send_btn->setTitleFont(ui::Appearance::systemFont(14, true));
}

void SceneCell::setTexts(const QString &title, const QString &detail)
{
    title_lab->setText(title);
    detail_lab->setText(detail);
    detail_lab->setVisible(!detail.isEmpty());
    title_lab->move(title_lab->x(), detail.isEmpty() ? 14 : 8);
}
