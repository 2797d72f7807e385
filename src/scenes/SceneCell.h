#pragma once

#include "ui/TableView.h"

class QLabel;

namespace ui {
class ImageButton;
class ImageView;
} // namespace ui

// A row of the scene tab (65 high): the scene's picture, name and
// description over a rounded ground, its send button, and the delete button
// that a left swipe reveals (content view tag 1000, action view tag 1001).
// The send button carries the row in its tag and the section ("0" or "1") in
// its title for the disabled state; the delete button the row in that title.
// Those titles are never shown: the buttons are never disabled.
class SceneCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    static constexpr int kHeight = 65;

    explicit SceneCell(const QString &reuseIdentifier, QWidget *parent = nullptr);

    // The name with its description below it, or alone in the middle of the
    // row when there is none (the predefined scenes have none).
    void setTexts(const QString &title, const QString &detail);

    QWidget *bg_view = nullptr;
    ui::ImageView *head_img = nullptr;
    QLabel *title_lab = nullptr;
    QLabel *detail_lab = nullptr;
    ui::ImageButton *send_btn = nullptr;
    ui::ImageButton *delete_btn = nullptr;
};
