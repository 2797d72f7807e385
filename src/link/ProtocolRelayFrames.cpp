#include "link/ProtocolCommonV2.h"

#include "frames/Frame.h"
#include "frames/RelayFrames.h"
#include "frames/SetupFrames.h"
#include "link/LinkAnswers.h"
#include "link/LinkLimits.h"
#include "link/WriteTag.h"
#include "platform/Config.h"
#include "platform/LogCategories.h"
#include "platform/NotificationNames.h"
#include "platform/StatusReports.h"

#include <algorithm>

// The relay account frames, on the relay connection, and the frames about a
// controller's own set-up: its Wi-Fi networks, network settings and clock.

namespace {

// Success and error messages share this duration, so either kind is shown for 1000 ms, one second.
constexpr int kTextDurationMs = 1000;

// Subject under which m_failures tracks this condition. failed() and recovered() must be given the
// same text, or the warning would not be armed again.
const QString kAccountListFull = QStringLiteral("account controllers");
const QString kLanListFull = QStringLiteral("local controller list");

// The messages are plain char literals holding Chinese text, so their bytes have to be UTF-8 for
// fromUtf8() to decode them.
void showError(const char *text)
{
    StatusReports::showError(QString::fromUtf8(text), kTextDurationMs);
}

} // namespace

// ---- Relay account requests ------------------------------------------------------

LinkReplyPtr ProtocolCommonV2::requestOfRelay(std::uint8_t code, const QByteArray &frame, int tag)
{
    const LinkReplyPtr reply = newReply(code);
    request(reply, m_state.serverSocket.get(), frame, tag);
    return sealed(reply);
}

LinkReplyPtr ProtocolCommonV2::send01CommandFrame(const QString &user, const QString &withPassword)
{
    return requestOfRelay(0x01, get01CommandFrame(user, withPassword), Tag01);
}

QByteArray ProtocolCommonV2::get01CommandFrame(const QString &user, const QString &withPassword)
{
    return RelayFrames::get01CommandFrame(user, withPassword);
}

LinkReplyPtr ProtocolCommonV2::send02CommandFrame(const QString &user, const QString &withPassword, const QStringList &andMac)
{
    return requestOfRelay(0x02, get02CommandFrame(user, withPassword, andMac), Tag02);
}

QByteArray ProtocolCommonV2::get02CommandFrame(const QString &user, const QString &withPassword,
                                               const QStringList &withWiFiMac)
{
    return RelayFrames::get02CommandFrame(user, withPassword, withWiFiMac);
}

LinkReplyPtr ProtocolCommonV2::send0ECommandFrame(const QString &user, const QString &withPassword)
{
    return requestOfRelay(0x0E, get0ECommandFrame(user, withPassword), Tag0E);
}

QByteArray ProtocolCommonV2::get0ECommandFrame(const QString &user, const QString &withPassword)
{
    return RelayFrames::get0ECommandFrame(user, withPassword);
}

LinkReplyPtr ProtocolCommonV2::send0FCommandFrame(const QString &oldUser, const QString &newUser, const QString &withPwd)
{
    return requestOfRelay(0x0F, get0FCommandFrame(oldUser, newUser, withPwd), Tag0F);
}

QByteArray ProtocolCommonV2::get0FCommandFrame(const QString &oldUser, const QString &newUser, const QString &withPwd)
{
    return RelayFrames::get0FCommandFrame(oldUser, newUser, withPwd);
}

LinkReplyPtr ProtocolCommonV2::send09CommandFrame(const QString &user, const QString &withNew)
{
    return requestOfRelay(0x09, get09CommandFrame(user, withNew), Tag09);
}

QByteArray ProtocolCommonV2::get09CommandFrame(const QString &user, const QString &withNew)
{
    return RelayFrames::get09CommandFrame(user, withNew);
}

LinkReplyPtr ProtocolCommonV2::send0CCommandFrame(const QString &mac)
{
    return requestOfRelay(0x0C, get0CCommandFrame(mac), Tag0C);
}

QByteArray ProtocolCommonV2::get0CCommandFrame(const QString &mac)
{
    return RelayFrames::get0CCommandFrame(mac);
}

LinkReplyPtr ProtocolCommonV2::send0BCommandFrame(const QString &user, const QString &withPassword, const QString &andMac)
{
    return requestOfRelay(0x0B, get0BCommandFrame(user, withPassword, andMac), Tag0B);
}

// withNew is the same value that send0BCommandFrame() receives as withPassword; only the parameter
// names differ.
QByteArray ProtocolCommonV2::get0BCommandFrame(const QString &user, const QString &withNew, const QString &andMac)
{
    return RelayFrames::get0BCommandFrame(user, withNew, andMac);
}

LinkReplyPtr ProtocolCommonV2::send0DCommandFrame(const QString &user, const QString &withPassword, const QString &andMac)
{
    return requestOfRelay(0x0D, get0DCommandFrame(user, withPassword, andMac), Tag0D);
}

// As in the 0B builder, withNew receives the sender's withPassword.
QByteArray ProtocolCommonV2::get0DCommandFrame(const QString &user, const QString &withNew, const QString &andMac)
{
    return RelayFrames::get0DCommandFrame(user, withNew, andMac);
}

// ---- Relay account answers ----------------------------------------------------------
// Each belongs to the oldest request of its code on the relay connection;
// one that nothing owes changes nothing (see owedReply).

std::optional<ProtocolCommonV2::OwedResult> ProtocolCommonV2::owedResult(const LinkSocket *from, QByteArrayView frame,
                                                                        std::uint8_t code)
{
    const auto result = RelayFrames::readResult(frame);
    if (!result)
        return std::nullopt;
    LinkReplyPtr reply = owedReply(from, code);
    if (!reply)
        return std::nullopt;
    return OwedResult{std::move(reply), *result};
}

void ProtocolCommonV2::parse01CommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const auto owed = owedResult(from, frame, 0x01);
    if (!owed)
        return;
    const int result = owed->result;
    if (result != 0)
        showError("登陆失败!");
    answer(owed->reply, from, {}, result);
}

void ProtocolCommonV2::parse02CommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const auto owed = owedResult(from, frame, 0x02);
    if (!owed)
        return;
    const int result = owed->result;
    StatusReports::dismiss();
    switch (result) {
    case 0: StatusReports::showSuccess(QStringLiteral("注册成功!"), kTextDurationMs); break;
    case 1: showError("注册失败, 帐号已经存在."); break;
    case 2: showError("注册失败, 非法请求."); break;
    case 3: showError("注册失败, 数据库操作失败."); break;
    case 4: showError("注册失败, 服务器没有这些wifi主机记录."); break;
    case 5: showError("注册失败, 所有这些wifi主机已被绑定."); break;
    case 6: showError("注册成功, 某些wifi主机被注册."); break; // shown as an error on purpose
    default: break;
    }
    answer(owed->reply, from, {}, result);
    if (result == 0)
        m_notifications.post(Notification::k02Command);
}

void ProtocolCommonV2::parse09CommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const auto owed = owedResult(from, frame, 0x09);
    if (!owed)
        return;
    const int result = owed->result;
    if (result != 0)
        showError("密码修改失败!");
    answer(owed->reply, from, {}, result);
    if (result == 0)
        m_notifications.post(Notification::k09Command);
}

void ProtocolCommonV2::parse0BCommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const auto owed = owedResult(from, frame, 0x0B);
    if (!owed)
        return;
    const int result = owed->result;
    switch (result) {
    case 0: break;
    case 1: showError("绑定失败，账号不存在."); break;
    case 2: showError("绑定失败，非法请求."); break;
    case 3: showError("绑定失败，数据库操作失败."); break;
    case 4: showError("绑定失败，服务器没有Wi-Fi主机记录."); break;
    case 5: showError("绑定失败，此Wi-Fi主机已经被绑定."); break;
    default: break;
    }
    answer(owed->reply, from, {}, result);
    m_notifications.post(result == 0 ? Notification::k0BCommand : Notification::kBindingFailure);
}

void ProtocolCommonV2::parse0CCommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const auto user = RelayFrames::read0CCommandFrame(frame);
    if (!user)
        return;
    const LinkReplyPtr reply = owedReply(from, 0x0C);
    if (!reply)
        return;
    if (!user->hasUser)
        showError("没有绑定账号!");
    answer(reply, from, QVariant::fromValue(*user));
    m_notifications.post(Notification::k0CCommand, {{Notification::k0CCommand, user->name}});
}

void ProtocolCommonV2::parse0DCommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const auto owed = owedResult(from, frame, 0x0D);
    if (!owed)
        return;
    const int result = owed->result;
    if (result != 0)
        showError("解除绑定失败!");
    answer(owed->reply, from, {}, result);
    m_notifications.post(result == 0 ? Notification::k0DCommand : Notification::kBindingFailure);
}

void ProtocolCommonV2::parse0ECommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const auto macs = RelayFrames::read0ECommandFrame(frame);
    if (!macs)
        return;
    const LinkReplyPtr reply = owedReply(from, 0x0E);
    if (!reply)
        return;
    ProtocolCommonV2::bindUserHosts(*macs);
    answer(reply, from, QVariant(*macs));
    m_notifications.post(Notification::k0ECommand);
}

void ProtocolCommonV2::parse0FCommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const auto owed = owedResult(from, frame, 0x0F);
    if (!owed)
        return;
    const int result = owed->result;
    if (result != 0)
        showError("修改用户名失败!");
    answer(owed->reply, from, {}, result);
    if (result == 0)
        m_notifications.post(Notification::k0FCommand);
}

// Makes hostList follow the account, in the order of the answer: a controller found in lanHostList
// is used as it is, and the others are reached through a relay proxy. With A, B and C in the
// account and only B remembered, hostList becomes proxy A, the remembered B, proxy C. Controllers
// outside the account leave hostList.
void ProtocolCommonV2::bindUserHosts(const QStringList &macs)
{
    // A list of exactly kControllers entries still fits and counts as recovered; the warning
    // starts at one more.
    if (macs.size() <= LinkLimits::kControllers)
        m_failures.recovered(kAccountListFull);
    else if (m_failures.failed(kAccountListFull))
        qCWarning(lcLink) << "the account names" << macs.size() << "controllers; the first"
                          << LinkLimits::kControllers << "are used";
    m_state.userHostList.clear();
    // first(n) requires n to be no larger than the list, hence the min: a short answer is taken
    // whole, a long one is cut at the limit.
    for (const QString &mac : macs.first(std::min<qsizetype>(macs.size(), LinkLimits::kControllers)))
        m_state.userHostList.append(makeRelayProxy(mac));
    // Has to run before hostList is cleared, because it copies from hostList. In the other order,
    // controllers found since the last login would be forgotten and replaced by proxies.
    rememberLanHosts();
    m_state.hostList.clear();
    for (const KivoWiFiHostPtr &bound : std::as_const(m_state.userHostList)) {
        const KivoWiFiHostPtr local = findHost(m_state.lanHostList, bound->MAC);
        if (!local) {
            m_state.hostList.append(bound);
            continue;
        }
        // The object is shared with lanHostList, so the mark is set on the remembered entry too.
        // The proxy made for this MAC stays in userHostList only.
        local->isBinding = true;
        m_state.hostList.append(local);
    }
}

// lanHostList keeps the controllers of earlier logins too. Only the first
// entry with a MAC is ever looked up, so each MAC is kept once.
void ProtocolCommonV2::rememberLanHosts()
{
    for (const KivoWiFiHostPtr &host : std::as_const(m_state.hostList)) {
        if (findHost(m_state.lanHostList, host->MAC))
            continue;
        if (m_state.lanHostList.size() >= LinkLimits::kControllers) {
            if (m_failures.failed(kLanListFull))
                qCWarning(lcLink) << "list of local controllers full:" << LinkLimits::kControllers
                                  << "controllers; further ones are not kept";
            // Leaving early loses nothing: any later host is either remembered already or would
            // meet the same full list.
            return;
        }
        m_state.lanHostList.append(host);
    }
}

KivoWiFiHostPtr ProtocolCommonV2::makeRelayProxy(const QString &mac) const
{
    auto proxy = std::make_shared<KivoWiFiHost>();
    proxy->MAC = mac;
    proxy->IP = Config::relayServer();
    proxy->port = QString::number(Config::relayPort());
    // The proxy shares the relay socket of this moment. A later connectToKivoServer() replaces
    // serverSocket without touching the proxy, so frames should be sent through connectionFor(),
    // not on this member.
    proxy->socket = m_state.serverSocket;
    proxy->isBinding = true;
    return proxy;
}

// ---- Controller set-up ------------------------------------------------------------------

void ProtocolCommonV2::send47CommandFrame()
{
    // Guards first(), which must not be called on an empty list.
    if (!m_state.hostList.isEmpty())
        sendToController(*m_state.hostList.first(), get47CommandFrame(m_state.hostList.first()->MAC), Tag47);
}

QByteArray ProtocolCommonV2::get47CommandFrame(const QString &mac)
{
    return SetupFrames::get47CommandFrame(mac);
}

LinkReplyPtr ProtocolCommonV2::send48CommandFrame(const WifiSetup &setup)
{
    const LinkReplyPtr reply = newReply(0x48);
    if (!m_state.hostList.isEmpty()) {
        const KivoWiFiHost &controller = *m_state.hostList.first();
        requestOfController(reply, controller, get48CommandFrame(setup, controller.MAC), Tag48);
    }
    return sealed(reply);
}

QByteArray ProtocolCommonV2::get48CommandFrame(const WifiSetup &setup, const QString &wifiMac)
{
    return SetupFrames::get48CommandFrame(setup, wifiMac);
}

LinkReplyPtr ProtocolCommonV2::getWifiHostTime()
{
    const LinkReplyPtr reply = newReply(0x51);
    for (const KivoWiFiHostPtr &host : std::as_const(m_state.hostList))
        requestOfController(reply, *host, getWifiCommandFrame(host->MAC), Tag51);
    return sealed(reply);
}

QByteArray ProtocolCommonV2::getWifiCommandFrame(const QString &mac, const QDateTime &now)
{
    return SetupFrames::getWifiCommandFrame(mac, now);
}

void ProtocolCommonV2::parse47CommandFrame(const LinkSocket *, QByteArrayView frame)
{
    const auto network = SetupFrames::read47CommandFrame(frame);
    if (!network)
        return;
    m_notifications.post(Notification::k47Command,
                         LinkAnswers::with(*network, {{Notification::kWifiName, network->WifiName},
                                                      {Notification::kWifiType, network->WifiType},
                                                      {Notification::kWifiSign, network->WifiSign}}));
}

void ProtocolCommonV2::parse48CommandFrame(const LinkSocket *from, QByteArrayView frame)
{
    const auto result = RelayFrames::readResult(frame);
    if (!result)
        return;
    // Only the controller that was asked, on its own connection.
    const LinkReplyPtr reply = owedReply(from, 0x48, Frame::sourceAddress(frame));
    if (!reply)
        return;
    if (*result != 0)
        showError("配置失败!");
    answer(reply, from, {}, *result);
    if (*result == 0)
        m_notifications.post(Notification::k48Command);
}
