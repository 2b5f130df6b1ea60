#pragma once

// The browser's one window: two version boxes on top, the outline in the
// middle, the path of the selected item in the status line below.

#include "History.h"
#include "StatusLine.h"
#include "Outline.h"
#include "TypeTreeView.h"

#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QIcon;
class QLabel;
class QMenu;
class QAction;
class QStatusBar;
class QTreeWidgetItem;

namespace tervain {

class BackForward;
class PopupMenu;
class FindBox;
class FindIndex;
class FindIndexes;
class SpokenNotice;
class TypeTreeItem;

// The program's icon for its windows.
QIcon AppIcon();

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    TTypeTree* TypeTree = nullptr;
    StatusLine* StatusBar1 = nullptr;
    // The status bar's only panel.
    QLabel* StatusPanel = nullptr;
    QWidget* Panel1 = nullptr;
    QCheckBox* E3 = nullptr;
    QCheckBox* E4 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Autor = nullptr;
    QAction* Email = nullptr;
    QAction* CopyPath = nullptr;
    QAction* CopyAsCode = nullptr;
    QAction* Find = nullptr;
    BackForward* Navigation = nullptr;
    // The popup menu with its items, the five above among them.
    PopupMenu* Popup = nullptr;
    // Made at the first find, not before.
    FindBox* Finder = nullptr;

    VersionFilter CurrentFilter() const;

    // Where a path from outside the window (the command line, a link) takes
    // it: the boxes set as clicks would set them, then the member with that
    // copied path revealed as find's Enter does; where no member has it, the
    // find box showing what it finds for it.
    void OpenAt(VersionFilter boxes, const std::string& path);

public slots:
    void TypeTreeChange();
    void TypeTreeExpanding(QTreeWidgetItem* item);
    void TypeTreeCollapsing(QTreeWidgetItem* item);
    void StatusBar1Click();
    void E3Click();
    void E4Click();
    void EmailClick();
    void CopyPathClick();
    void CopyAsCodeClick();
    void FindClick();

private:
    void CreatePanel();
    void CreateTypeTree();
    void CreateStatusBar();
    void CreatePopupMenu();
    void CreateBoxKeys();
    // What the '*' key does: opens every node below the current one.
    void ExpandWholeSubtree();
    const TypeTreeItem* SelectedNode() const;
    void RevealFound(const FindIndex& index, std::uint32_t node);
    const FindIndex& CurrentIndex();
    void MakeFinder();
    std::optional<Place> RevealPlace(const Place& place);
    void ClickBoxesTo(VersionFilter boxes);
    void SayBoxes();
    void NameStatusPanel();

    std::unique_ptr<FindIndexes> findIndexes_;
    std::unique_ptr<SpokenNotice> notice_;
};

} // namespace tervain
