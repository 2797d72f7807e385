/*
 * Bundles an alert's texts with the block that handles its buttons. initWithTitle creates it, show
 * passes the texts to the platform's alerts, and the tapped index comes back through alertView to
 * the block.
 */
#include "services/CustomAlertView.h"

#include "platform/Alerts.h"

CustomAlertView::CustomAlertView(QString title_, QString message_, QString cancelButtonTitle_, Block block_,
                                 QString otherButtonTitle_)
    : block(std::move(block_)), title(std::move(title_)), message(std::move(message_)),
      cancelButtonTitle(std::move(cancelButtonTitle_)), otherButtonTitle(std::move(otherButtonTitle_))
{
}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithTitle(const QString &title, const QString &message,
                                                                const QString &cancelButtonTitle, Block clickButton,
                                                                const QString &otherButtonTitles)
{
    // The constructor is private, so std::make_shared cannot reach it. The object has to be owned
    // by a shared_ptr before show, which calls shared_from_this.
    return std::shared_ptr<CustomAlertView>(
        new CustomAlertView(title, message, cancelButtonTitle, std::move(clickButton), otherButtonTitles));
}

void CustomAlertView::show()
{
    // The order sets the indexes the block receives: cancel first, as 0.
    QStringList buttons{cancelButtonTitle};
    if (!otherButtonTitle.isEmpty())
        buttons << otherButtonTitle;
    // The request holds the alert until the presenter lets go of it.
    Alerts::show({title, message, buttons, [self = shared_from_this()](int index) { self->alertView(index); }});
}

void CustomAlertView::alertView(int clickedButtonAtIndex)
{
    if (block)
        block(clickedButtonAtIndex, *this);
}
