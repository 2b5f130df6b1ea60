#include "TypeTreeView.h"

#include "Accessibility.h"
#include "TypeTreeItem.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QtMath>

#include <algorithm>

namespace tervain {
namespace {

// The sideways offset that brings the stretch from left to right (in the
// content's coordinates) into a view width wide, now scrolled to offset,
// moving it as little as it must.
int OffsetShowing(int offset, int width, int left, int right)
{
    if (left >= offset && right <= offset + width)
        return offset;
    if (left < offset || right - left > width)
        return left;
    return right - width;
}

} // namespace

TTypeTree::TTypeTree(QWidget* parent) : QTreeWidget(parent)
{
    // The one column stretches over the view but never gets narrower than
    // its widest row, so long rows scroll sideways rather than end in "...".
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(QHeaderView::Fixed);
}

int TTypeTree::RowWidth(const QTreeWidgetItem* item, int depth) const
{
    if (rowPadding_ < 0 && topLevelItemCount() > 0) {
        QTreeWidgetItem* sample = topLevelItem(0);
        rowPadding_ = std::max(0, sizeHintForIndex(indexFromItem(sample)).width()
                                      - fontMetrics().horizontalAdvance(sample->text(0)));
    }
    const TypeTreeItem* node = AsTypeTreeItem(item);
    const QString text = node ? node->ShownText() : item->text(0);
    auto width = textWidths_.constFind(text);
    if (width == textWidths_.cend())
        width = textWidths_.insert(text, TextWidth(text));
    const int levels = depth + (rootIsDecorated() ? 1 : 0);
    return levels * indentation() + *width + std::max(rowPadding_, 0);
}

// Shaping is the dear part of measuring a text. In a fixed-pitch font, plain
// printable ASCII needs none: it is as wide as its length in characters says
// (rounded up, so a row is never cut short by a fraction of a pixel).
int TTypeTree::TextWidth(const QString& text) const
{
    if (charWidth_ < 0) {
        const QFontMetricsF metrics(font());
        const qreal one = metrics.horizontalAdvance(QLatin1Char('x'));
        const bool alike = QFontInfo(font()).fixedPitch()
                           && metrics.horizontalAdvance(QStringLiteral("Wil.[ ]_(0")) == 10 * one
                           && metrics.horizontalAdvance(QString(100, QLatin1Char('m'))) == 100 * one;
        charWidth_ = alike ? one : 0;
    }
    const bool plain = std::all_of(text.cbegin(), text.cend(),
                                   [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
    if (charWidth_ > 0 && plain)
        return qCeil(charWidth_ * static_cast<qreal>(text.size()));
    return fontMetrics().horizontalAdvance(text);
}

void TTypeTree::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        textWidths_.clear();
        rowPadding_ = -1;
        charWidth_ = -1;
    }
    QTreeWidget::changeEvent(event);
}

void TTypeTree::MeasureVisible(const QTreeWidgetItem* item, int depth, int& widest) const
{
    widest = std::max(widest, RowWidth(item, depth));
    if (item->childCount() == 0 || !item->isExpanded())
        return;
    for (int i = 0; i < item->childCount(); ++i)
        MeasureVisible(item->child(i), depth + 1, widest);
}

void TTypeTree::GrowColumnFor(QTreeWidgetItem* item)
{
    int depth = 0;
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        ++depth;
    int widest = contentWidth_;
    MeasureVisible(item, depth, widest);
    SetContentWidth(widest);
}

void TTypeTree::GrowColumnTo(int width)
{
    SetContentWidth(std::max(width, contentWidth_));
}

void TTypeTree::FitColumnToRows()
{
    int widest = 0;
    for (int i = 0; i < topLevelItemCount(); ++i)
        MeasureVisible(topLevelItem(i), 0, widest);
    SetContentWidth(widest);
}

void TTypeTree::SetContentWidth(int width)
{
    if (width == contentWidth_)
        return;
    contentWidth_ = width;
    header()->setMinimumSectionSize(width);
}

void TTypeTree::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QScrollBar* sideways = horizontalScrollBar();
    const int before = sideways->value();
    // New rows can bring scroll bars in or out, which the scroll area does
    // only on its next turn. The row must be placed in the view it will be
    // seen in, or a scroll bar would come to cover it; one bar coming can
    // bring the other, so this may take a second round.
    QSize view;
    for (int round = 0; round < 3 && viewport()->size() != view; ++round) {
        view = viewport()->size();
        QTreeWidget::scrollTo(index, hint);
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    const QModelIndex row = index.siblingAtColumn(0);
    const QRect cell = visualRect(row);
    if (!cell.isValid())
        return;
    // Where the text begins, as the view has it, and where its first
    // character ends; the expand button sits in the indentation before it.
    const int textLeft = cell.left() + sideways->value();
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QString text = row.data().toString();
    const int firstEnd = textLeft + margin + (text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text.front()));
    const int start = model()->hasChildren(row) ? textLeft - indentation() : textLeft;
    sideways->setValue(OffsetShowing(before, viewport()->width(), start, firstEnd));
}

void TTypeTree::scrollToItem(const QTreeWidgetItem* item, ScrollHint hint)
{
    scrollTo(indexFromItem(item), hint);
}

// Qt tells screen readers only that the tree got the focus; they then name
// the tree and not the row the user is on. Queued, the row comes after it.
// As a popup closes, a reader may go back to the row by itself, unheard,
// before the row's event comes; the row is then told as for a Home that
// stays put.
void TTypeTree::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    const bool afterPopup = event->reason() == Qt::PopupFocusReason;
    QMetaObject::invokeMethod(
        this, [this, afterPopup] { afterPopup ? RepeatCurrentRow(*this) : AnnounceCurrentRow(*this); },
        Qt::QueuedConnection);
}

void TTypeTree::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    QTreeWidgetItem* current = currentItem();
    const bool hasChildren = current && current->childCount() > 0;

    if (event->key() == Qt::Key_Asterisk) {
        emit WholeSubtreeRequested();
        return;
    }
    if (modifiers == Qt::NoModifier) {
        // Left closes an open node even when the view is scrolled sideways,
        // where the view itself would move to the parent instead.
        if (event->key() == Qt::Key_Left && hasChildren && current->isExpanded()) {
            current->setExpanded(false);
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && hasChildren) {
            current->setExpanded(!current->isExpanded());
            return;
        }
    }
    // The desktop's other key for the context menu, taking the Menu key's way.
    if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        const QPoint at = current ? visualItemRect(current).center() : viewport()->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
        QApplication::sendEvent(viewport(), &menu);
        return;
    }
    QTreeWidget::keyPressEvent(event);
    // Home on the first row (End on the last) moves nothing, so Qt says
    // nothing; the user still hears where they are. Before the first move
    // there is no current row, and Qt's tree reported the first row as its
    // focus all along; Home making it current is no news to a reader either.
    if ((event->key() == Qt::Key_Home || event->key() == Qt::Key_End) && (!current || currentItem() == current))
        RepeatCurrentRow(*this);
    // Up on the first row and Down on the last go nowhere either: the row
    // is told again, as the find box's list tells its result again.
    const bool upOrDown = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down
                          || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (upOrDown && modifiers == Qt::NoModifier && current && currentItem() == current)
        RepeatCurrentRow(*this);
}

// Once a node is selected the outline always has one: a click beside the
// rows, Ctrl+click on the selected row and Ctrl+Space would each empty it.
QItemSelectionModel::SelectionFlags TTypeTree::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags command = QTreeWidget::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::NoUpdate;
    if (!index.isValid() && (command & QItemSelectionModel::Clear))
        return QItemSelectionModel::NoUpdate;
    return command;
}

} // namespace tervain
