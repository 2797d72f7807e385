#pragma once

#include "model/KivoWiFiHost.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class LinkEngine;

namespace ui {
class ImageButton;
class Storyboard;
} // namespace ui

// Registration, step 1: the terms, which must be accepted, and the choice of
// the controllers found on the local network that the new account will own.
// The list is hostList as it stands when the screen loads, each MAC once;
// "goRegisterSegue" hands the chosen MACs, in list order, to step 2.
class RegisterViewController : public ui::ViewController, private ui::TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kAcceptTag = 1;
    static constexpr int kRefuseTag = 2;
    static constexpr int kRowHeight = 44;

    explicit RegisterViewController(QObject *parent = nullptr);

    // The screens of registration ("RegisterViewController",
    // "RegisterNextViewController") and the segue between them.
    static void registerScreens(ui::Storyboard &board, LinkEngine &engine);

    // Actions of the controls.
    void clickProtocol(int tag); // a button of the terms: accept, or leave the registration
    void goRegister();
    void back();

    // What the screen holds now (tests and tools).
    const QList<KivoWiFiHostPtr> &listedHosts() const { return m_hosts; }
    QStringList choiceArr() const { return m_choiceArr; }
    QStringList sendArr() const { return m_sendArr; }
    bool isProtocolShown() const { return !m_protocolView.isNull() && m_protocolView->isVisible(); }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(ui::Segue &segue) override;

private:
    int numberOfRows(ui::TableView *table, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    int heightForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;

    QWidget *makeProtocolView();
    void closeProtocol();

    QList<KivoWiFiHostPtr> m_hosts;
    QStringList m_choiceArr; // per row: "0", or the chosen controller's MAC
    QStringList m_sendArr;
    QPointer<QWidget> m_protocolView; // gone for good once closed
    QWidget *m_contentView = nullptr;
    ui::TableView *m_listTable = nullptr;
    ui::ImageButton *m_nextBtn = nullptr;
};
