#pragma once

#include <QTcpServer>
#include <QTcpSocket>

// A destination on 127.0.0.1 that never answers a connect: it listens, but
// its only place in the accept queue is taken and nothing is accepted, so the
// kernel drops every further connect request unanswered.
class SilentPeer
{
public:
    bool start();
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    QTcpSocket m_filler;
};
