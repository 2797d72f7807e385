#pragma once

#include "link/LinkAnswers.h"
#include "model/WifiSetup.h"
#include "platform/OncePerTurn.h"
#include "platform/TimerService.h"
#include "shell/MyToolBar.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

class LinkEngine;
class QLabel;
class QLineEdit;

namespace ui {
class ImageButton;
class ImageView;
class KeyboardAvoider;
class ScrollView;
} // namespace ui

// The controller network set-up: which Wi-Fi network the first controller of
// hostList is to join, and its addressing. Two pages chosen by a segmented
// bar: "网络配置" lists the networks the controller reports (0x47) or takes a
// network entered by hand, and sends the settings (0x48) as soon as a network
// and its password are chosen; "IP配置" chooses automatic or static
// addressing and keeps the five addresses for the next 0x48.
//
// confiDic() gathers the settings of both pages for the life of the screen:
// a later choice overwrites only what it sets. It holds the Wi-Fi password,
// which goes nowhere but into the 0x48 frame: never log it.
//
// A scanned network is written back under the bytes the controller named it
// with (shown as UTF-8 where they are valid). Nothing is sent that the
// controller could not use: a name typed by hand or a password that is not
// ASCII or does not fit its one-byte count, or static addressing whose
// addresses were never saved, is refused with a text first. Only the
// acceptance of the write itself says "配置成功!" and returns.
class SystemlayoutController : public ui::ViewController, public MyToolBarDelegate, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kScanOverlayMs = 1000;
    static constexpr int kPageFadeMs = 300;
    static constexpr int kPanelMs = 100;
    static constexpr int kSuccessTextMs = 5000;
    static constexpr int kBackAfterSuccessMs = 1000;
    static constexpr int kPageClosedHeight = 540;
    static constexpr int kPageOpenHeight = 680;
    static constexpr int kExplainClosedY = 330;
    static constexpr int kExplainOpenY = 490;
    static constexpr int kSecurityListHeight = 90;
    // The most networks one scan lists; further reports are dropped.
    static constexpr int kMaxNetworks = 100;
    // 0x48 counts the name and the password in one byte each.
    static constexpr int kMaxWifiTextLength = 255;

    // The security a hand-entered network was given (btnIndex()).
    enum Security { NoneChosen = 0, Open = 1, Wep = 2, Wpa = 3 };

    explicit SystemlayoutController(LinkEngine &engine, QObject *parent = nullptr);
    ~SystemlayoutController() override;

    // The signal picture of a network's signal strength.
    static QString getWifiSign(int sign);
    // The password alert's rule for its tag (2: WEP, any other: WPA): the
    // security type a password of this text gives, none while "确定" stays
    // disabled.
    static std::optional<int> wifiTypeForPassword(int tag, const QString &password);

    // Actions of the controls.
    void didClickToolBtn(ui::ImageButton *button) override;
    void searchWifi();
    void manualInput();
    void chooseWifiType();
    void didChooseWifi(ui::ImageButton *sender);
    void affirmManualWifi();
    void autoGetIP();
    void saveConfig();
    void closedKeyBoard();
    void back();

    // What the screen holds now (tests and tools).
    const WifiSetup &confiDic() const { return m_confiDic; }
    const QList<LinkAnswers::WifiNetwork> &wifiArr() const { return m_wifiArr; }
    int btnIndex() const { return m_btnIndex; }
    bool addressesSaved() const { return m_addressesSaved; }
    int shownPage() const { return m_shownPage; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    QWidget *buildWifiPage();
    QWidget *buildIpPage();
    void getNearbyWifi(const QVariantMap &userInfo);
    void confiWifiSuccess();
    void showPage(int index);
    void askPassword(int tag);
    // The checks that come before every 0x48, then the frame.
    void sendConfiguration();
    // The text of the first address that is empty or not an address, if any.
    static std::optional<QString> addressFault(const std::array<QString, 5> &addresses);
    std::array<QLineEdit *, 5> addressFields() const;
    std::array<QString *, 5> savedAddresses();

    LinkEngine &m_engine;
    WifiSetup m_confiDic;
    bool m_addressesSaved = false;
    QList<LinkAnswers::WifiNetwork> m_wifiArr;
    int m_btnIndex = NoneChosen;
    int m_shownPage = 0;
    OncePerTurn m_wifiReload;
    Timer m_backTimer;

    MyToolBar *m_toolBar = nullptr;
    ui::ScrollView *m_scrollView = nullptr;
    ui::KeyboardAvoider *m_keyBoardController = nullptr;
    QWidget *m_firstView = nullptr;
    QWidget *m_secondView = nullptr;
    ui::TableView *m_wifiTable = nullptr;
    QLabel *m_macAdrLab = nullptr;
    ui::ImageButton *m_searchBtn = nullptr;
    QWidget *m_manualView = nullptr;
    QLineEdit *m_labWifiName = nullptr;
    ui::ImageButton *m_btnWifiType = nullptr;
    QWidget *m_wifiTypeView = nullptr;
    QLabel *m_explainText = nullptr;
    ui::ImageButton *m_tickBtn = nullptr;
    QLineEdit *m_ipAdrField = nullptr;
    QLineEdit *m_gatewayField = nullptr;
    QLineEdit *m_subnetMaskField = nullptr;
    QLineEdit *m_firstDNSField = nullptr;
    QLineEdit *m_secondDNSField = nullptr;
    std::array<ui::ImageView *, 5> m_imgs{};
};
