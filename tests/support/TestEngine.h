#pragma once

#include "link/ProtocolCommonV2.h"

#include <QByteArray>
#include <QList>

// The engine of the tests. With offline set, frames written to a connection
// that is not open (or to none: a room whose controller has no socket) count
// as written and are kept in offlineFrames, so that their answers are owed as
// on a real connection.
class TestEngine : public ProtocolCommonV2
{
public:
    using ProtocolCommonV2::ProtocolCommonV2;

    bool offline = false;
    QList<QByteArray> offlineFrames;

    // Owes an answer of that code on the connection, as if a request had
    // gone out for it (to subject, or to the relay).
    LinkReplyPtr asked(LinkSocket *connection, std::uint8_t code, const QString &subject = {}, int kind = 0);

    // The connection a frame from source arrives on at run time: that of the
    // controller whose MAC it is, or of the controller of the room whose MAC
    // it is; fallback for a source the lists do not know.
    LinkSocket *connectionOf(const QString &source, LinkSocket *fallback) const;

protected:
    bool writeFrame(LinkSocket *connection, const QByteArray &frame) override;
};
