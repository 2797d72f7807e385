/*
 * Holds two tables, one of factories by screen name and one of segues that refer to screens by
 * name. The names are resolved when a segue is performed, so screens and segues can be registered
 * in either order. perform() checks the segue, the source and the stack before it builds the
 * destination, so a refused segue creates no screen.
 */
#include "ui/Storyboard.h"

#include "platform/LogCategories.h"
#include "ui/NavigationController.h"

namespace ui {

Storyboard &Storyboard::main()
{
    static Storyboard board;
    return board;
}

void Storyboard::registerScreen(const QString &identifier, Factory factory)
{
    // A second registration under the same name replaces the first.
    m_screens.insert(identifier, std::move(factory));
}

void Storyboard::registerSegue(const QString &identifier, const QString &destination, Presentation presentation)
{
    m_segues.insert(identifier, {destination, presentation});
}

ViewController *Storyboard::instantiate(const QString &identifier) const
{
    const auto it = m_screens.constFind(identifier);
    if (it == m_screens.constEnd()) {
        qCWarning(lcUi).noquote() << "storyboard: no screen" << identifier;
        return nullptr;
    }
    ViewController *controller = (*it)();
    // A name the screen gave itself is kept.
    if (controller && controller->objectName().isEmpty())
        controller->setObjectName(identifier);
    return controller;
}

bool Storyboard::perform(ViewController *source, const QString &identifier, const QVariant &sender)
{
    const auto it = m_segues.constFind(identifier);
    if (it == m_segues.constEnd()) {
        qCWarning(lcUi).noquote() << "storyboard: no segue" << identifier;
        return false;
    }
    NavigationController *stack = source ? source->navigationController() : nullptr;
    // Only Push needs a navigation stack; the modal kinds need just a source.
    if (!source || (it->presentation == Push && !stack)) {
        qCWarning(lcUi).noquote() << "storyboard: segue" << identifier << "has no navigation stack to push on";
        return false;
    }
    ViewController *destination = instantiate(it->destination);
    if (!destination)
        return false;
    Segue segue{identifier, source, destination, sender};
    // Must come before the switch, so that the destination has its context when it is pushed or
    // presented.
    source->prepareForSegue(segue);
    switch (it->presentation) {
    case Push:
        stack->push(destination);
        break;
    case Modal:
        source->present(destination);
        break;
    case ModalInNavigation:
        // The source has prepared the inner screen, not this wrapper.
        source->present(new NavigationController(destination));
        break;
    }
    return true;
}

void Storyboard::clear()
{
    m_screens.clear();
    m_segues.clear();
}

} // namespace ui
