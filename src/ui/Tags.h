#pragma once

#include <QWidget>

// Integer tags on widgets, as the screens use them to find a control again
// (tab buttons 10000 to 10004, the swipe cells' 1000 and 1001 views, rows
// carried by buttons). Untagged widgets have tag 0.
namespace ui {

inline constexpr const char *kTagProperty = "tag";

inline void setTag(QWidget *widget, int tag)
{
    widget->setProperty(kTagProperty, tag);
}

inline int tag(const QWidget *widget)
{
    return widget ? widget->property(kTagProperty).toInt() : 0;
}

// The first widget with the tag in the subtree below root (root itself included).
inline QWidget *viewWithTag(QWidget *root, int wanted)
{
    if (!root)
        return nullptr;
    if (tag(root) == wanted)
        return root;
    for (QWidget *child : root->findChildren<QWidget *>())
        if (tag(child) == wanted)
            return child;
    return nullptr;
}

} // namespace ui
