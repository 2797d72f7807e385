#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// An alert request without pixels: the link and the services ask for alerts
// here; the UI layer installs the presenter that draws them. Button index 0 is
// the cancel button. Without a presenter the request is only logged.
struct AlertRequest
{
    QString title;
    QString message;
    QStringList buttons;
    std::function<void(int index)> onTap;
};

class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    virtual void present(const AlertRequest &request) = 0;
};

namespace Alerts {
void show(const AlertRequest &request);
// The plain notice: titled "温馨提示", one button "确定", nothing reported back.
void showNotice(const QString &message);
void setPresenter(AlertPresenter *presenter);
AlertPresenter *presenter();
} // namespace Alerts
