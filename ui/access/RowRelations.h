#pragma once

// Lets screen readers hear a row's level and the rows an opening shows. Qt
// 6.4 gives its rows no level and no relations between them; readers that
// find a row's node relations (whose child it is, whose parent) count the
// level themselves. Qt's AT-SPI object tree stays as it is: only the relation
// sets (and the entries' style runs, see TextRuns.h) are answered here,
// everything else still by Qt.

class QTreeWidget;

namespace tervain {

// Waits for Qt's AT-SPI bridge (it comes up when a reader starts listening),
// then stands in front of it for tree's rows.
void ExposeRowRelations(QTreeWidget& tree);

} // namespace tervain
