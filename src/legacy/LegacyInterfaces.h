#pragma once

#include <QByteArray>
#include <QString>

// What the earlier controller engine needs of its caller: it owns no socket
// and no screen. The owner of a connection hands it in to write on and
// delivers every block of bytes that arrives, with the tag of the read that
// brought it, to ProtocolCommon::beginParseFrame().

class LegacyStreamSocket
{
public:
    virtual ~LegacyStreamSocket() = default;
    // Queues a write; timeout in seconds, -1 for none.
    virtual void writeData(const QByteArray &data, double timeout, long tag) = 0;
    // Asks for the bytes that arrive next.
    virtual void readData(double timeout, long tag) = 0;
};

class LegacyDatagramSocket
{
public:
    virtual ~LegacyDatagramSocket() = default;
    virtual void sendData(const QByteArray &data, const QString &host, quint16 port, double timeout, long tag) = 0;
};

// The status overlay texts the engine shows.
class LegacyStatusOverlay
{
public:
    virtual ~LegacyStatusOverlay() = default;
    virtual void showBusy(const QString &status) = 0;
    virtual void showSuccess(const QString &status) = 0;
    virtual void showError(const QString &status, double seconds) = 0;
    virtual void dismiss() = 0;
};
