#pragma once

#include "model/Operation.h"
#include "platform/TimerService.h"
#include "ui/AnswerWait.h"

#include <QList>
#include <QObject>

class LinkEngine;

// Sends a scene: its operations one after the other, 3.0 s apart, in two
// passes 3 s x n apart (n operations), each operation to each of its target
// rooms as one 0x52 frame with all its pairs (first the pair (46, 0), low
// temperature dehumidifying off, where the command sets a temperature and
// says nothing of that function). No answer is awaited. The touch-blocking
// overlay stays up until the end, 6 s x n after the start, when it says
// "下发成功!". A scene without operations sends nothing and says so.
//
// The sender belongs to the scene tab and outlives the tap that started it;
// one sending runs at a time.
class SceneSender : public QObject
{
    Q_OBJECT
public:
    static constexpr int kOperationGapMs = 3000;
    inline static const QString kSentText = QStringLiteral("下发成功!");
    inline static const QString kNothingToSendText = QStringLiteral("请添加操作命令和对象");

    explicit SceneSender(LinkEngine &engine, QObject *parent = nullptr);

    // false while a sending is under way: nothing more is sent, and its busy
    // overlay, if something took it meanwhile, shows again.
    bool send(const QList<Operation> &operations);
    bool isSending() const { return m_outer.isActive() || m_inner.isActive(); }

private:
    void outerTick();
    void innerTick();
    void sendOperation(const Operation &operation);

    LinkEngine &m_engine;
    ui::AnswerWait m_wait{this};
    QList<Operation> m_operations;
    Timer m_outer;
    Timer m_inner;
    int m_outerTicks = 0;
    int m_index = 0;
};
