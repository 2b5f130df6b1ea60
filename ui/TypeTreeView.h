#pragma once

// The outline's tree widget: a plain tree view whose selection, once made,
// cannot be emptied, whose rows are never cut short, whose keys behave as a
// desktop tree's do, and which never scrolls a row it moves to out of sight
// sideways.

#include <QHash>
#include <QTreeWidget>

namespace tervain {

class TTypeTree final : public QTreeWidget {
    Q_OBJECT

public:
    explicit TTypeTree(QWidget* parent = nullptr);

    // Widens the column to the widest visible row, so that no row is ever
    // elided and the view scrolls sideways instead. Growing only measures the
    // rows below item; a full refit measures every visible row.
    void GrowColumnFor(QTreeWidgetItem* item);
    void FitColumnToRows();
    // For those that measure rows themselves: the width a row at depth (0
    // for a root) needs, and widening the column to the widest of them.
    int RowWidth(const QTreeWidgetItem* item, int depth) const;
    void GrowColumnTo(int width);

    // Scrolls up or down as asked, but sideways only as far as it takes to
    // show where the row starts (its expand button, or else its first
    // character), and not at all while that is in view: rows are wider than
    // the view, and centring one would hide its name and everything above.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Qt's own version goes straight to the base class's scrollTo.
    void scrollToItem(const QTreeWidgetItem* item, ScrollHint hint = EnsureVisible);

signals:
    // The '*' key: open every node below the current one.
    void WholeSubtreeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    int TextWidth(const QString& text) const;
    void MeasureVisible(const QTreeWidgetItem* item, int depth, int& widest) const;
    void SetContentWidth(int width);

    int contentWidth_ = 0;
    // What a row adds to its text's width (margins, focus frame).
    mutable int rowPadding_ = -1;
    // Measuring a text can mean shaping it, and the outline repeats a few
    // hundred texts thousands of times.
    mutable QHash<QString, int> textWidths_;
    // Of every plain character, where the font makes them all alike; 0 where
    // it does not, -1 before it is known.
    mutable qreal charWidth_ = -1;
};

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

} // namespace tervain
