#pragma once

#include "scenes/CommandComposer.h"
#include "ui/ViewController.h"

#include <QString>

class QLabel;

namespace ui {
class ImageButton;
class ImageView;
class Storyboard;
} // namespace ui

// "设置操作命令": the operation picker, opened afresh for one row of a scene's
// or a schedule's operation list (setIndexRow, the row in decimal, before it
// is pushed). It composes a command dictionary from its controls (the rules
// are CommandComposer's), takes the whole dictionary of the more-functions
// page when that page is left ("command_dic"), and hands it back with
// "AddCommandSuccess" {row: dictionary} on "完成", for 1 to 16 keys. It
// sends nothing to any controller.
class CommandViewController : public ui::ViewController
{
    Q_OBJECT
public:
    using Control = CommandComposer::Control;

    explicit CommandViewController(QObject *parent = nullptr);

    // The screen "CommandViewController", which the scene and schedule editors open.
    static void registerScreens(ui::Storyboard &board);

    void setIndexRow(const QString &row) { m_indexRow = row; }
    QString indexRow() const { return m_indexRow; }

    void switchRoom();
    void changeMode();
    void changeModeToZL();
    void changeModeToZR();
    void openTemp();
    void addTemp();
    void subTemp();
    void changeWind();
    void sleepAction();
    void outtingAction();
    void windLRAction();
    void windTBAction();
    void moreAction();
    void openFuncView();
    void closeFuncView();
    void done();
    void back();

    const CommandComposer &composer() const { return m_composer; }
    ui::ImageButton *button(Control control) const { return m_buttons[control]; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildControls();
    // Shows the composer's state on the controls.
    void showState();
    void getCommand_dic(const QVariantMap &userInfo);

    CommandComposer m_composer;
    QString m_indexRow;

    std::array<ui::ImageButton *, CommandComposer::ControlCount> m_buttons{};
    QLabel *m_labelMode = nullptr;
    QLabel *m_labelTemp = nullptr;
    ui::ImageView *m_tempUnit = nullptr;
    ui::ImageView *m_ivFs = nullptr;
    QLabel *m_labelQjf = nullptr;
    QWidget *m_subviewBottom = nullptr;
    QWidget *m_subviewFunc = nullptr;
    ui::ImageButton *m_btnMore = nullptr;
    ui::ImageButton *m_btnBack = nullptr;
};
