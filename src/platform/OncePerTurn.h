#pragma once

#include <QObject>

#include <functional>

// Work that is brought up to date once per turn of the event loop: every
// request() made during a turn (a burst of answers read in one delivery, say)
// comes to one run at the start of the next turn. No timer is involved, so
// tests on the manual clock see it run as soon as posted events are processed.
class OncePerTurn : public QObject
{
    Q_OBJECT
public:
    explicit OncePerTurn(std::function<void()> work, QObject *parent = nullptr);

    void request();
    // Runs a request of this turn now (the owner needs the result before the turn ends).
    void flush();

private:
    std::function<void()> m_work;
    bool m_requested = false;
};
