#include "Main.h"

#include "Accessibility.h"
#include "BackForward.h"
#include "CodeText.h"
#include "Design.h"
#include "FindBox.h"
#include "ItemPath.h"
#include "PopupMenu.h"
#include "PathLookup.h"
#include "RowRelations.h"
#include "SpokenNotice.h"
#include "StatusLine.h"
#include "TreeActions.h"
#include "TypeTreeItem.h"
#include "TypeTreeView.h"
#include "WholeSubtree.h"
#include "WindowIconPixels.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QMouseEvent>
#include <QContextMenuEvent>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace tervain {
namespace {

// What a copy key says with no row selected; the clipboard stays as it is.
QString NothingToCopy()
{
    return QStringLiteral("Nothing to copy: no row is selected");
}

QCheckBox* CreateVersionBox(QWidget* parent, const char* name, const QString& caption,
                            const QString& hint, int x)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(x, 4, 129, 17);
    box->setToolTip(hint);
    // Clicks still toggle; the keys stay with the tree.
    box->setFocusPolicy(Qt::NoFocus);
    box->setFont(design::Font(design::CourierNew, 13));
    design::SetColor(box, QPalette::WindowText, Qt::black);
    return box;
}

} // namespace

QIcon AppIcon()
{
    // Only the sizes a window icon uses are built in: every size given to a
    // window's icon is sent to the window system at start, while menus and
    // launchers take the large ones from the installed icon theme.
    QIcon icon;
    for (const IconPixels& size : WindowIconPixels()) {
        const QImage image(reinterpret_cast<const uchar*>(size.Pixels), size.Size, size.Size,
                           QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

TMainForm::~TMainForm() = default;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tervain v1.0"));
    setFont(design::Font(design::ComicSans, 16));
    design::SetColor(this, QPalette::Window, design::GrayText);
    design::SetColor(this, QPalette::WindowText, design::Lime);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);

    CreateTypeTree();
    CreateStatusBar();
    CreatePanel();
    CreatePopupMenu();
    CreateBoxKeys();
    NameStatusPanel();
    layout->addWidget(Panel1);
    layout->addWidget(TypeTree, 1);
    NameForScreenReaders(*TypeTree, *StatusBar1, *E3, *E4);
    notice_ = std::make_unique<SpokenNotice>(*this);
    ExposeRowRelations(*TypeTree);

    // Client area as designed (376 x 243); the frame brings it to 384 x 275.
    resize(376, 243);
    move(413, 196);
    TypeTree->setFocus();
}

void TMainForm::CreateTypeTree()
{
    TypeTree = new TTypeTree(this);
    TypeTree->setObjectName(QStringLiteral("TypeTree"));
    TypeTree->setHeaderHidden(true);
    TypeTree->setColumnCount(1);
    TypeTree->setIndentation(20);
    TypeTree->setRootIsDecorated(true);
    TypeTree->setSortingEnabled(false);
    TypeTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TypeTree->setSelectionMode(QAbstractItemView::SingleSelection);
    TypeTree->setUniformRowHeights(true);
    TypeTree->setFont(design::Font(design::CourierNew, 13));
    design::SetColor(TypeTree, QPalette::Text, design::Green);
    // The fixed green was chosen for a white ground, whatever the theme.
    design::SetColor(TypeTree, QPalette::Base, Qt::white);
    // The classic style draws the connecting lines and plus/minus buttons.
    if (QStyle* lines = QStyleFactory::create(QStringLiteral("Windows"))) {
        lines->setParent(TypeTree);
        TypeTree->setStyle(lines);
    }

    TypeTreeRoots roots(*TypeTree);
    AddRootItems(roots);

    connect(TypeTree, &QTreeWidget::itemSelectionChanged, this, &TMainForm::TypeTreeChange);
    connect(TypeTree, &QTreeWidget::currentItemChanged, this, &TMainForm::NameStatusPanel);
    connect(TypeTree, &QTreeWidget::itemExpanded, this, &TMainForm::TypeTreeExpanding);
    connect(TypeTree, &QTreeWidget::itemCollapsed, this, &TMainForm::TypeTreeCollapsing);
    connect(TypeTree, &TTypeTree::WholeSubtreeRequested, this, &TMainForm::ExpandWholeSubtree);
}

void TMainForm::CreateStatusBar()
{
    StatusBar1 = new StatusLine(this);
    StatusPanel = StatusBar1->Panel;
    connect(StatusBar1, &StatusLine::Clicked, this, &TMainForm::StatusBar1Click);
    setStatusBar(StatusBar1);
}

void TMainForm::CreatePanel()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(25);
    E3 = CreateVersionBox(Panel1, "E3", QStringLiteral("Eagle 3 only"),
                          QStringLiteral(" hide Eagle-4-entries if marked "), 8);
    E4 = CreateVersionBox(Panel1, "E4", QStringLiteral("Eagle 4 only"),
                          QStringLiteral(" hide Eagle-3-entries if marked "), 176);
    E4->setChecked(true);
    // toggled also fires when the other box unticks this one in code.
    connect(E3, &QCheckBox::toggled, this, &TMainForm::E3Click);
    connect(E4, &QCheckBox::toggled, this, &TMainForm::E4Click);
}

// Alt+3 and Alt+4 click the boxes from anywhere in the window; the captions
// carry no mnemonic, so they look as designed. The focus stays where it was,
// so screen readers are told the boxes' states.
void TMainForm::CreateBoxKeys()
{
    for (QCheckBox* box : {E3, E4}) {
        auto* key = new QShortcut(QKeySequence(Qt::ALT | (box == E3 ? Qt::Key_3 : Qt::Key_4)), this);
        connect(key, &QShortcut::activated, box, &QCheckBox::click);
        connect(key, &QShortcut::activated, this, &TMainForm::SayBoxes);
    }
}

void TMainForm::SayBoxes()
{
    const auto state = [](const QCheckBox* box) {
        return box->text() + (box->isChecked() ? QStringLiteral(" ticked") : QStringLiteral(" not ticked"));
    };
    notice_->Say(state(E3) + QStringLiteral(", ") + state(E4));
}

void TMainForm::CreatePopupMenu()
{
    PopupMenu::Calls calls;
    calls.CopyPath = [this] { CopyPathClick(); };
    calls.CopyAsCode = [this] { CopyAsCodeClick(); };
    calls.Find = [this] { FindClick(); };
    calls.Email = [this] { EmailClick(); };
    calls.Here = [this]() -> std::optional<Place> {
        const TypeTreeItem* selected = SelectedNode();
        return selected ? std::optional<Place>(LocationOf(*selected)) : std::nullopt;
    };
    calls.Reveal = [this](const Place& place) { return RevealPlace(place); };
    calls.Say = [this](const QString& text) { notice_->Say(text); };
    Popup = new PopupMenu(*this, *TypeTree, std::move(calls));
    PopupMenu1 = Popup->Menu;
    Autor = Popup->Autor;
    Email = Popup->Email;
    CopyPath = Popup->CopyPath;
    CopyAsCode = Popup->CopyAsCode;
    Find = Popup->Find;
    Navigation = Popup->Navigation;
}

VersionFilter TMainForm::CurrentFilter() const
{
    return {E3->isChecked(), E4->isChecked()};
}

const TypeTreeItem* TMainForm::SelectedNode() const
{
    const QList<QTreeWidgetItem*> selected = TypeTree->selectedItems();
    return selected.isEmpty() ? nullptr : AsTypeTreeItem(selected.first());
}

void TMainForm::TypeTreeChange()
{
    StatusPanel->setText(QString::fromStdString(BuildItemPath(SelectedNode())));
    NameStatusPanel();
    if (Navigation)
        Navigation->SelectionChanged();
}

// The row the outline is on: the first, before any move.
void TMainForm::NameStatusPanel()
{
    QTreeWidgetItem* row = TypeTree->currentItem() ? TypeTree->currentItem() : TypeTree->topLevelItem(0);
    StatusBar1->NameForScreenReaders(QString::fromStdString(BuildItemPath(AsTypeTreeItem(row))));
}

void TMainForm::TypeTreeExpanding(QTreeWidgetItem* item)
{
    OpenRow(*TypeTree, *item, CurrentFilter());
}

void TMainForm::TypeTreeCollapsing(QTreeWidgetItem* item)
{
    CloseRow(*TypeTree, *item);
}

void TMainForm::StatusBar1Click()
{
    // Nothing to copy; the user's clipboard stays as it is.
    if (StatusPanel->text().isEmpty())
        return;
    const QString text = QString::fromStdString(ClipboardText(StatusPanel->text().toStdString()));
    QGuiApplication::clipboard()->setText(text);
    notice_->Say(QStringLiteral("Copied ") + text);
}

// The same as a click on the status line, rather than the row's raw text;
// but with no row selected there is no path, and the clipboard stays as it is.
void TMainForm::CopyPathClick()
{
    if (SelectedNode())
        StatusBar1Click();
    else
        notice_->Say(NothingToCopy());
}

void TMainForm::CopyAsCodeClick()
{
    const TypeTreeItem* node = SelectedNode();
    if (!node) {
        notice_->Say(NothingToCopy());
        return;
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(BuildCodeText(node, CurrentFilter())));
    notice_->Say(QStringLiteral("Copied code for ")
                 + QString::fromStdString(ClipboardText(BuildItemPath(node))));
}

void TMainForm::FindClick()
{
    MakeFinder();
    Finder->Open();
}

// Indexes are built on first use, by the find box or by a path from outside.
const FindIndex& TMainForm::CurrentIndex()
{
    if (!findIndexes_)
        findIndexes_ = std::make_unique<FindIndexes>();
    return findIndexes_->For(CurrentFilter());
}

void TMainForm::MakeFinder()
{
    if (Finder)
        return;
    Finder = new FindBox(*TypeTree, [this]() -> const FindIndex& { return CurrentIndex(); },
                         TypeTree->parentWidget());
    connect(Finder, &FindBox::Chosen, this, &TMainForm::RevealFound);
    connect(Finder, &FindBox::Dismissed, TypeTree, qOverload<>(&QWidget::setFocus));
    // After a click both boxes have settled; toggled would also report the
    // moment in between.
    for (QCheckBox* box : {E3, E4})
        connect(box, &QCheckBox::clicked, Finder, &FindBox::Refresh);
}

// A jump: where the user was and the found node are remembered for Back.
void TMainForm::RevealFound(const FindIndex& index, std::uint32_t node)
{
    const Place place = index.Location(node);
    Navigation->Jump(place);
    RevealPlace(place);
}

// Opens the way down as the user would, through the tree's own handlers; a
// screen reader hears only of the revealed row. Where the way is gone under
// the boxes, the deepest node still on it is revealed.
std::optional<Place> TMainForm::RevealPlace(const Place& place)
{
    // Landing where the user already is moves nothing a reader would hear
    // of; the row is told again, as Home tells it where it does not move.
    QTreeWidgetItem* const before = TypeTree->hasFocus() ? TypeTree->currentItem() : nullptr;
    std::optional<Place> landed;
    {
        const QuietForScreenReaders quiet(*TypeTree);
        TypeTree->setFocus();
        TypeTreeReveal target(*TypeTree);
        TreeNode* found = RevealNearest(target, place);
        if (!found)
            return std::nullopt;
        TypeTree->scrollToItem(static_cast<TypeTreeItem*>(found), QAbstractItemView::PositionAtCenter);
        landed = LocationOf(*found);
    }
    if (before && TypeTree->currentItem() == before)
        RepeatCurrentRow(*TypeTree);
    return landed;
}

void TMainForm::OpenAt(VersionFilter boxes, const std::string& path)
{
    ClickBoxesTo(boxes);
    if (path.empty())
        return;
    const FindIndex& index = CurrentIndex();
    if (const std::optional<NodeNumber> node = FindPath(index, path)) {
        RevealFound(index, *node);
        return;
    }
    MakeFinder();
    Finder->OpenWith(QString::fromStdString(path));
}

void TMainForm::ClickBoxesTo(VersionFilter boxes)
{
    // The second click, where one is needed, finds the first one's effect.
    if (E3->isChecked() != boxes.Eagle3Only)
        E3->click();
    if (E4->isChecked() != boxes.Eagle4Only)
        E4->click();
}

void TMainForm::E3Click()
{
    if (E3->isChecked() && E4->isChecked())
        E4->setChecked(false);
}

void TMainForm::E4Click()
{
    if (E3->isChecked() && E4->isChecked())
        E3->setChecked(false);
}

void TMainForm::EmailClick()
{
    Popup->SendMail();
}

void TMainForm::ExpandWholeSubtree()
{
    OpenWholeSubtreeOfCurrent(*TypeTree, CurrentFilter());
}

} // namespace tervain
