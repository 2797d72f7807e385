#pragma once

#include "ui/ViewController.h"

class LinkEngine;
class QLabel;

namespace ui {
class Badge;
class ImageButton;
class Storyboard;
} // namespace ui

// The root of the settings tab: the logged-in user name, and one row button
// per page, chosen by its tag: the password (2) and user-name (3) changes,
// controller binding (4), the store version check (5), feedback (6), the
// operation guide (7), the set-up help (8), the questions and answers (9)
// and logout (10). A newer version in the store ("NewVersion") shows a badge
// on the version row for the rest of the run.
class SettingViewController : public ui::ViewController
{
    Q_OBJECT
public:
    enum RowTag {
        PasswordRow = 2,
        UserNameRow = 3,
        BindingRow = 4,
        VersionRow = 5,
        FeedbackRow = 6,
        GuideRow = 7,
        SetupHelpRow = 8,
        QuestionsRow = 9,
        LogoutRow = 10,
    };
    static constexpr int kExitAnimationMs = 500;

    explicit SettingViewController(QObject *parent = nullptr);

    // The screens of the settings tab and the segues of its rows.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    void clickBtn(int tag);
    ui::ImageButton *rowButton(int tag) const;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(ui::Segue &segue) override;

private:
    void showUserName();
    void newVersion();
    void confirmLogout();
    void exitApplication();

    QLabel *m_userNameLab = nullptr;
    ui::Badge *m_imgVersion = nullptr;
    QList<ui::ImageButton *> m_rows;
};
