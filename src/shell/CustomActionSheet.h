#pragma once

#include "ui/ActionSheet.h"

#include <functional>

namespace ui {
class ImageButton;
}

// The picture sheet of the room, group and scene editors: three sources and
// a cancel button on a panel that slides up (0.3 s) from the bottom of the
// window over a layer of black at 50 %. The caller's delegate is told the
// button tapped: 1 camera, 2 built-in pictures, 3 photo album, 0 cancel; then
// the sheet hides. A sheet without a delegate ignores its buttons; a tap on
// the layer hides it without telling the delegate. Hidden, it is deleted.
// Where the picker has no camera, the camera button says so and cannot be
// tapped.
//     CustomActionSheet::initWithDelegate([self](CustomActionSheet *, int index) {
//         if (self) self->actionSheetClickedButtonAtIndex(index);
//     })->showInView();
class CustomActionSheet : public ui::ActionSheet
{
    Q_OBJECT
public:
    using Delegate = std::function<void(CustomActionSheet *sheet, int index)>;

    static constexpr int kTitledHeight = 213;
    static constexpr int kThreeChoicesHeight = 180;

    // The room editor's sheet, titled; the group and scene editors' sheet of three choices.
    static CustomActionSheet *initWithDelegate(Delegate delegate);
    static CustomActionSheet *initWithThreeDelegate(Delegate delegate);

    void showInView();
    void hideActionSheet();

    void clickBtnOne();
    void clickBtnTwo();
    void clickBtnThree();
    void cancel();

    int viewHeight() const;
    ui::ImageButton *cameraButton() const { return m_camera; }

private:
    CustomActionSheet(QWidget *content, Delegate delegate);
    static QWidget *makePanel(bool titled);
    void report(int index);

    Delegate m_delegate;
    ui::ImageButton *m_camera = nullptr;
};
