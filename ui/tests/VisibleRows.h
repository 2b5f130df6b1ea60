#pragma once

#include <QList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Every row a user can see, in screen order: the roots and the children of
// expanded rows.
inline QList<QTreeWidgetItem*> VisibleRows(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> visible;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        bool shown = true;
        for (QTreeWidgetItem* up = (*it)->parent(); up && shown; up = up->parent())
            shown = up->isExpanded();
        if (shown)
            visible << *it;
    }
    return visible;
}
