#include "Main.h"

#include "Accessibility.h"
#include "ItemPath.h"
#include "MailLink.h"
#include "TypeTreeItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace tervain {
namespace {

// The second family stands in where the first is not installed.
QFont DesignFont(const QStringList& families, int pixelSize)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

const QStringList ComicSans{QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")};
const QStringList CourierNew{QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")};

const QColor Lime(0, 255, 0);
const QColor Green(0, 128, 0);

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

QCheckBox* CreateVersionBox(QWidget* parent, const char* name, const QString& caption,
                            const QString& hint, int x)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(x, 4, 129, 17);
    box->setToolTip(hint);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setFont(DesignFont(CourierNew, 13));
    SetColor(box, QPalette::WindowText, Qt::black);
    return box;
}

} // namespace

QIcon AppIcon()
{
    // Every size the build compiled in; the build picks the small ones.
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    return icon;
}

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tervain v1.0"));
    setFont(DesignFont(ComicSans, 16));
    SetColor(this, QPalette::Window, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    SetColor(this, QPalette::WindowText, Lime);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(client);

    CreateTypeTree();
    CreateStatusBar();
    CreatePanel();
    CreatePopupMenu();
    layout->addWidget(Panel1);
    layout->addWidget(TypeTree, 1);
    NameForScreenReaders(*TypeTree, *StatusBar1, *E3, *E4);

    // Client area as designed (376 x 243); the frame brings it to 384 x 275.
    resize(376, 243);
    move(413, 196);
    TypeTree->setFocus();
}

void TMainForm::CreateTypeTree()
{
    TypeTree = new QTreeWidget(this);
    TypeTree->setObjectName(QStringLiteral("TypeTree"));
    TypeTree->setHeaderHidden(true);
    TypeTree->setColumnCount(1);
    TypeTree->setIndentation(20);
    TypeTree->setRootIsDecorated(true);
    TypeTree->setSortingEnabled(false);
    TypeTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TypeTree->setSelectionMode(QAbstractItemView::SingleSelection);
    TypeTree->setUniformRowHeights(true);
    TypeTree->setFont(DesignFont(CourierNew, 13));
    SetColor(TypeTree, QPalette::Text, Green);
    // The classic style draws the connecting lines and plus/minus buttons.
    if (QStyle* lines = QStyleFactory::create(QStringLiteral("Windows"))) {
        lines->setParent(TypeTree);
        TypeTree->setStyle(lines);
    }
    TypeTree->setContextMenuPolicy(Qt::CustomContextMenu);
    TypeTree->installEventFilter(this);
    TypeTree->viewport()->installEventFilter(this);

    TypeTreeRoots roots(*TypeTree);
    AddRootItems(roots);

    connect(TypeTree, &QTreeWidget::itemSelectionChanged, this, &TMainForm::TypeTreeChange);
    connect(TypeTree, &QTreeWidget::itemExpanded, this, &TMainForm::TypeTreeExpanding);
    connect(TypeTree, &QTreeWidget::itemCollapsed, this, &TMainForm::TypeTreeCollapsing);
    connect(TypeTree, &QWidget::customContextMenuRequested, this, &TMainForm::ShowPopupMenu);
}

void TMainForm::CreateStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(25);
    StatusBar1->setToolTip(QStringLiteral("left click copies content to clipboard"));
    StatusPanel = new QLabel(QStringLiteral("ShowItem"), StatusBar1);
    StatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusPanel->setTextFormat(Qt::PlainText);
    StatusPanel->setFixedWidth(250);
    // Clicks on the panel count as clicks on the bar.
    StatusPanel->setAttribute(Qt::WA_TransparentForMouseEvents);
    StatusBar1->addWidget(StatusPanel);
    StatusBar1->installEventFilter(this);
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

void TMainForm::CreatePopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Autor = PopupMenu1->addAction(QStringLiteral("Author: ") + AuthorAddress());
    Autor->setObjectName(QStringLiteral("Autor"));
    Email = PopupMenu1->addAction(QStringLiteral("thanks for any comment...  (-> mailto)"));
    Email->setObjectName(QStringLiteral("Email"));
    connect(Email, &QAction::triggered, this, &TMainForm::EmailClick);
}

VersionFilter TMainForm::CurrentFilter() const
{
    return {E3->isChecked(), E4->isChecked()};
}

void TMainForm::TypeTreeChange()
{
    const QList<QTreeWidgetItem*> selected = TypeTree->selectedItems();
    const TreeNode* node = selected.isEmpty() ? nullptr : AsTypeTreeItem(selected.first());
    StatusPanel->setText(QString::fromStdString(BuildItemPath(node)));
    DescribeSelectedRow(*TypeTree, StatusPanel->text());
}

namespace {

// Opening or closing a node selects it. The node is on screen already, and
// scrolling to it would force the view to lay out the whole tree there and
// then, once per node, rather than once before the next paint.
class NoScrollToSelection {
public:
    explicit NoScrollToSelection(QAbstractItemView* view) : view_(view), was_(view->hasAutoScroll())
    {
        view_->setAutoScroll(false);
    }
    ~NoScrollToSelection() { view_->setAutoScroll(was_); }
    NoScrollToSelection(const NoScrollToSelection&) = delete;
    NoScrollToSelection& operator=(const NoScrollToSelection&) = delete;

private:
    QAbstractItemView* view_;
    bool was_;
};

} // namespace

// Qt also reports childless items as expanded or collapsed (the '*' key
// walks every row). Such an item has nothing to open or close; filling it
// would hang the fallback row beneath every leaf, endlessly under '*'.
void TMainForm::TypeTreeExpanding(QTreeWidgetItem* item)
{
    TypeTreeItem* node = AsTypeTreeItem(item);
    if (!node || node->childCount() == 0)
        return;
    // Qt tells of an opening once it has happened, and changing the rows of
    // an open node makes the view lay out the whole tree at once. So the
    // node is closed again quietly, filled, and quietly reopened, which only
    // lays out its new rows.
    SetExpandedQuietly(item, false);
    FillNode(*node);
    SetExpandedQuietly(item, true);
    AnnounceOpenState(*TypeTree, *item);
}

void TMainForm::FillNode(TypeTreeItem& node)
{
    const NoScrollToSelection steady(TypeTree);
    PopulateNode(node, CurrentFilter());
}

void TMainForm::SetExpandedQuietly(QTreeWidgetItem* item, bool expanded)
{
    const QSignalBlocker quiet(TypeTree);
    item->setExpanded(expanded);
}

void TMainForm::TypeTreeCollapsing(QTreeWidgetItem* item)
{
    TypeTreeItem* node = AsTypeTreeItem(item);
    if (node && node->childCount() > 0) {
        const NoScrollToSelection steady(TypeTree);
        ResetNode(*node);
    }
    AnnounceOpenState(*TypeTree, *item);
}

void TMainForm::StatusBar1Click()
{
    const std::string text = ClipboardText(StatusPanel->text().toStdString());
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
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
    if (QDesktopServices::openUrl(QUrl(MailLinkText(AuthorAddress()))))
        return;
    // The desktop has no mail program for us: say where to write instead.
    auto* box = new QMessageBox(QMessageBox::Information, windowTitle(),
                                QStringLiteral("No mail program could be started.\n"
                                               "Please write to %1.")
                                    .arg(AuthorAddress()),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("MailFailedBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TMainForm::ShowPopupMenu(const QPoint& viewportPos)
{
    const QPoint click = TypeTree->viewport()->mapToGlobal(viewportPos);
    PopupMenu1->popup(QPoint(click.x() - PopupMenu1->sizeHint().width() / 2, click.y()));
}

void TMainForm::ExpandWholeSubtree()
{
    QTreeWidgetItem* top = TypeTree->currentItem();
    if (!top)
        return;
    // Fill every closed node below while it is still closed: the view keeps
    // a record per open row and revisits all of them for every row added or
    // removed, so filling open rows one by one would take minutes. (Filling
    // never scrolls to the node it selects, which here would make the view
    // open, and so refill, the node's closed parents.)
    std::vector<QTreeWidgetItem*> pending{top};
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        TypeTreeItem* node = AsTypeTreeItem(item);
        if (node && !item->isExpanded() && item->childCount() > 0)
            FillNode(*node);
        for (int i = item->childCount() - 1; i >= 0; --i)
            pending.push_back(item->child(i));
    }
    // Then open it all in one pass; everything is filled already.
    {
        const QSignalBlocker quiet(TypeTree);
        TypeTree->expandRecursively(TypeTree->indexFromItem(top));
    }
    TypeTree->scrollToItem(TypeTree->currentItem());
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TypeTree && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Asterisk) {
        ExpandWholeSubtree();
        return true;
    }
    // A right click only opens the popup menu; it leaves the selection alone.
    if (watched == TypeTree->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        return true;
    }
    if (watched == StatusBar1) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Accepting the press makes the bar receive the matching release.
            return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && StatusBar1->rect().contains(mouse->position().toPoint())) {
                StatusBar1Click();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tervain
