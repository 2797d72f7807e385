#pragma once

#include <functional>

class QWidget;

namespace ui {

class ImageButton;

// The pair "全开" / "全关" over a tile grid (the room and group tabs): 66 x 36
// side by side at x 94 and 160, y 410 on the 568-point screen, else 322;
// orange titles of 12 points, black while pressed, over "room_openAll_*.png"
// and "room_closeAll_*.png". Named "openAllBtn" and "closeAllBtn".
struct SwitchAllButtons
{
    ImageButton *openAll = nullptr;
    ImageButton *closeAll = nullptr;

    static SwitchAllButtons make(QWidget *parent, std::function<void()> openAll, std::function<void()> closeAll);
    void setVisible(bool visible) const;
    void setEnabled(bool enabled) const;
};

} // namespace ui
