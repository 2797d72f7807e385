/*
 * Occupies the accept queue with its own socket; start() succeeds only once that socket is
 * connected.
 */
#include "peers/SilentPeer.h"

bool SilentPeer::start()
{
    m_server.setListenBacklogSize(0);
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        return false;
    m_server.pauseAccepting();
    m_filler.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
    return m_filler.waitForConnected(2000);
}
