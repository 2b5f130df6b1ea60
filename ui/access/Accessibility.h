#pragma once

// What the window tells screen readers beyond what Qt's widgets say by
// themselves: names and key hints for the controls, and the opening and
// closing of rows. (The selected row describes itself by its path.)

class QCheckBox;
class QString;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tervain {

// A row's text as a screen reader reads it. Some texts end in blanks that
// line up the rows; read aloud they are only a pause.
QString SpokenText(const QString& shown);

// Names the tree and the status bar, and mentions the keys in the
// descriptions of the version boxes and the status bar. Their tooltips stay.
void NameForScreenReaders(QTreeWidget& tree, QStatusBar& statusBar, QCheckBox& e3, QCheckBox& e4);

// Tells screen readers that item has just opened or closed, once the
// handlers have filled or emptied it. Qt itself says nothing about it.
void AnnounceOpenState(QTreeWidget& tree, QTreeWidgetItem& item);

// Tells screen readers that the tree's current row has the focus, as a
// focus move does, so that they read it whole (name, state, path). Only
// while the tree itself has the focus.
void AnnounceCurrentRow(QTreeWidget& tree);

// The same for a key that leaves the focus on the row it was on (Home on
// the first row, or before any move). Readers let a focus event for the row
// they are on pass in silence, so the focus goes by the tree and back.
void RepeatCurrentRow(QTreeWidget& tree);

// While one lives, screen readers are not told of each change the window
// makes: opening rows by the thousand, or the way down to a found row, would
// otherwise send an event (or several) for every row filled, opened and
// selected on the way, each spoken in turn. When the last one ends, they are
// told what stands: the names that changed, once each, that the tree's rows
// changed, and, if the tree has the focus, the current row as the focus.
class QuietForScreenReaders {
public:
    explicit QuietForScreenReaders(QTreeWidget& tree);
    ~QuietForScreenReaders();
    QuietForScreenReaders(const QuietForScreenReaders&) = delete;
    QuietForScreenReaders& operator=(const QuietForScreenReaders&) = delete;

    static bool Active();

private:
    QTreeWidget& tree_;
};

} // namespace tervain
