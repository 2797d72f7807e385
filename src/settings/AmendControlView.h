#pragma once

#include "link/LinkReply.h"
#include "model/KivoWiFiHost.h"
#include "ui/AnswerWait.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QList>

class LinkEngine;

namespace ui {
class ImageButton;
class Storyboard;
} // namespace ui

// Controller binding: the controllers bound to the account (section 0,
// "解除" sends 0x0D) and those seen on the local network that are not
// (section 1, "绑定" sends 0x0B). The list is userHostList, then lanHostList,
// each MAC once (the first entry wins); an answer changes the controller's
// isBinding in place and it moves to its place in the other section.
//
// A request waits behind a touch-blocking overlay for at most 5.0 s
// ("发送超时."). Each request's own answer changes the controller it was
// made for (AccountChanges), also after the guard or after the page has
// gone, never the one in its row now; the page then shows the lists again.
class AmendControlView : public ui::ViewController, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kGuardMs = 5000;
    static constexpr int kHeaderHeight = 40;
    static constexpr int kRowHeight = 50;
    static constexpr int kRowButtonTag = 1;

    explicit AmendControlView(LinkEngine &engine, QObject *parent = nullptr);
    ~AmendControlView() override;

    // The screen "AmendControlView".
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    // The button of row r in section s (0 bound, 1 not bound).
    void btnTouchUpInside(int section, int row);
    void back();

    // What the page lists now (tests and tools).
    const QList<KivoWiFiHostPtr> &allWifiHost() const { return m_allWifiHost; }
    const QList<KivoWiFiHostPtr> &section(int s) const { return s == 0 ? m_bindHostArr : m_notBindHostArr; }
    ui::TableView *table() const { return m_myTable; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    int numberOfSections(ui::TableView *table) override;
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    QWidget *viewForHeader(ui::TableView *table, int section) override;
    int heightForHeader(ui::TableView *table, int section) override;

    void getAllWifiHost();
    void getWifiGroup();
    // The lists again and text, once reply is answered.
    void showWhenAnswered(const LinkReplyPtr &reply, const QString &text);

    LinkEngine &m_engine;
    QList<KivoWiFiHostPtr> m_allWifiHost;
    QList<KivoWiFiHostPtr> m_bindHostArr;
    QList<KivoWiFiHostPtr> m_notBindHostArr;
    ui::AnswerWait m_wait;
    ui::TableView *m_myTable = nullptr;
};
