#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The one way every part of the system shows an alert: a request without
// pixels (title, message, the buttons, and what to do with the index of the
// tapped one; index 0 is the cancel button), drawn by the presenter the UI
// layer installs, never blocking:
//     Alerts::show({"温馨提示", "未获取到房间信息，请重试.", {"取消", "重试"},
//                   [self](int index) { if (self && index == 1) self->retry(); }});
// An alert may hold one text field (a password, for example); its text then
// reaches the field's own callback instead of onTap.
// Without a presenter the request is only logged (never the field's text).
struct AlertRequest
{
    struct TextField
    {
        bool secure = false; // the text is shown as dots
        // Whether the first button after cancel is enabled for the text as it stands.
        std::function<bool(const QString &text)> enablesFirstOther;
        std::function<void(int index, const QString &text)> onTap;
    };

    QString title;
    QString message;
    QStringList buttons;
    std::function<void(int index)> onTap;
    std::optional<TextField> textField;
};

class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;
    virtual void present(const AlertRequest &request) = 0;
};

namespace Alerts {
void show(const AlertRequest &request);
// The notice most screens show: titled "温馨提示", the one button "确定".
void showNotice(const QString &message);
void setPresenter(AlertPresenter *presenter);
AlertPresenter *presenter();
} // namespace Alerts
