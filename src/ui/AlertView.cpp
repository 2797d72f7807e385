#include "ui/AlertView.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

void AlertView::present(const AlertRequest &request)
{
    auto *box = new QMessageBox(m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(request.title);
    box->setText(request.title);
    box->setInformativeText(request.message);
    box->setTextFormat(Qt::PlainText);
    QList<QAbstractButton *> buttons;
    for (const QString &title : request.buttons)
        buttons.append(box->addButton(title, buttons.isEmpty() ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
    QObject::connect(box, &QMessageBox::buttonClicked, box, [buttons, onTap = request.onTap](QAbstractButton *b) {
        if (onTap)
            onTap(int(buttons.indexOf(b)));
    });
    m_current = box;
    box->open();
}
