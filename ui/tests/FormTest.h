#pragma once

#include "Main.h"

#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The item reached from the roots through rows with exactly these texts, or
// nullptr.
inline QTreeWidgetItem* FindItem(QTreeWidget* tree, const QStringList& path)
{
    QTreeWidgetItem* item = nullptr;
    for (const QString& text : path) {
        QTreeWidgetItem* next = nullptr;
        const int count = item ? item->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* candidate = item ? item->child(i) : tree->topLevelItem(i);
            if (candidate->text(0) == text)
                next = candidate;
        }
        if (!next)
            return nullptr;
        item = next;
    }
    return item;
}

// What the window tests share: a fresh window with the keyboard in the tree.
class FormTest : public QObject {
protected:
    std::unique_ptr<tervain::TMainForm> form;

    void OpenForm()
    {
        form = std::make_unique<tervain::TMainForm>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        form->TypeTree->setFocus();
        QTRY_VERIFY(form->TypeTree->hasFocus());
    }

    QTreeWidgetItem* Item(const QStringList& path) const { return FindItem(form->TypeTree, path); }
    QString Status() const { return form->StatusPanel->text(); }
};
