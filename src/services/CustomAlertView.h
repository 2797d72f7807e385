#pragma once

#include <QString>

#include <functional>
#include <memory>

// An alert that reports the tapped button to a block: the cancel button has
// index 0, the other button index 1. It is shown through the platform's
// alerts, never blocks, and stays alive as long as it is shown (the block
// gets the alert, so it need not capture it).
class CustomAlertView : public std::enable_shared_from_this<CustomAlertView>
{
public:
    using Block = std::function<void(int buttonIndex, CustomAlertView &alertView)>;

    // An empty other title leaves the alert with the cancel button only.
    static std::shared_ptr<CustomAlertView> initWithTitle(const QString &title, const QString &message,
                                                          const QString &cancelButtonTitle, Block clickButton,
                                                          const QString &otherButtonTitles);

    void show();
    // The delegate call of a tapped button: hands the index to the block, if one is set.
    void alertView(int clickedButtonAtIndex);

    Block block;
    const QString title;
    const QString message;
    const QString cancelButtonTitle;
    const QString otherButtonTitle;

private:
    CustomAlertView(QString title, QString message, QString cancelButtonTitle, Block block,
                    QString otherButtonTitle);
};
