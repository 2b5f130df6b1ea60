#pragma once

// The find box's result list: a model over the index's results that writes a
// line only when the view draws its row, and a list that shows which result
// is chosen without ever taking the keyboard from the entry.

#include "FindIndex.h"

#include <QAbstractListModel>
#include <QListView>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class QAccessibleInterface;

namespace tervain {

class FindResultsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // Any row answers with the row whose line is the longest, which is the
    // one the list measures for its width.
    static constexpr int LongestRowRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    // The index's results, best first.
    void ShowResults(const FindIndex& index, std::vector<NodeNumber> found);
    // One line that is no result and cannot be chosen.
    void ShowMessage(const QString& message);
    void ShowNothing();
    // Measures up to count more lines of the index, which its first search
    // would otherwise measure all at once; true once every line is.
    bool MeasureLines(const FindIndex& index, std::size_t count);

    // The result in row, if it holds one.
    std::optional<NodeNumber> NodeAt(int row) const;
    const FindIndex* Index() const { return index_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Lengths {
        std::vector<std::uint32_t> Of;
        std::size_t Measured = 0;
    };

    const std::vector<std::uint32_t>& LineLengths(const FindIndex& index);

    const FindIndex* index_ = nullptr;
    std::vector<NodeNumber> found_;
    QString message_;
    int longestRow_ = 0;
    // The length of every node's line, per index, measured once: a keystroke
    // then finds its longest line without writing any. The outline's font
    // has a fixed pitch, so the longest line is also the widest.
    std::unordered_map<const FindIndex*, Lengths> lineLengths_;
};

class ResultList final : public QListView {
    Q_OBJECT

public:
    explicit ResultList(QWidget* parent);

    // The chosen row, or -1. It is the selected row; the view's current
    // index stays unset, so no row ever claims the keyboard focus.
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // Up, Down, PageUp, PageDown, Home and End as the list would take them
    // with the keyboard; false when there is nothing to choose.
    bool Move(int key);
    // Whether the row can be chosen.
    bool IsResult(int row) const;
    // The row as screen readers read the chosen one: its text and its place
    // among the results ("S.classes.drill [int: u], 1 of 108").
    QString Spoken(int row) const;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // Tells screen readers which row is chosen, as the list's active
    // descendant, without moving their focus.
    void AnnounceCurrent(int row);
    QAccessibleInterface* ChosenCell(int row);
};

} // namespace tervain
