#pragma once

#include "ui/ViewController.h"

#include <QHash>
#include <QString>

#include <functional>

namespace ui {

// Screens and segues by identifier, as the screens name them
// ("RoomDetailViewController", "RoomScrollSegue" ...). Each area registers
// its screens at start-up:
//     auto &board = Storyboard::main();
//     board.registerScreen("RoomDetailViewController", [] { return new RoomDetailViewController; });
//     board.registerSegue("RoomScrollSegue", "RoomScrollViewController", Storyboard::Push);
// perform() makes the destination, lets the source's prepareForSegue() hand
// it its context, then pushes it on the source's stack or presents it.
// An unknown identifier is logged and changes nothing.
class Storyboard
{
public:
    using Factory = std::function<ViewController *()>;
    enum Presentation {
        Push,              // on the source's navigation stack
        Modal,             // presented over the window
        ModalInNavigation, // presented in a new navigation stack
    };

    static Storyboard &main();

    void registerScreen(const QString &identifier, Factory factory);
    void registerSegue(const QString &identifier, const QString &destination, Presentation presentation);
    bool hasScreen(const QString &identifier) const { return m_screens.contains(identifier); }
    bool hasSegue(const QString &identifier) const { return m_segues.contains(identifier); }

    ViewController *instantiate(const QString &identifier) const; // nullptr (and a log line) when unknown
    bool perform(ViewController *source, const QString &identifier, const QVariant &sender = {});

    void clear(); // tests

private:
    struct SegueEntry
    {
        QString destination;
        Presentation presentation;
    };
    QHash<QString, Factory> m_screens;
    QHash<QString, SegueEntry> m_segues;
};

} // namespace ui
