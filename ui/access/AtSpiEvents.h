#pragma once

// Events that Qt 6.4's AT-SPI bridge drops or sends in a form screen readers
// cannot use, sent here the way the bridge sends its own: on the bridge's
// bus connection, from the object's own path. Each returns false where no
// AT-SPI bridge is connected (no screen reader, or another platform), so the
// caller can fall back on Qt's own event.

#include <QString>

class QAccessibleInterface;

namespace tervain {

// A change of a state the bridge passes on only for checked, active,
// enabled and focused (here: expanded).
bool SendStateChangeToAtSpi(QAccessibleInterface& object, const QString& state, bool on);

// source now points at descendant, its child number index or -1 where it
// is no child of source: the entry of a combo box points at the chosen row
// of its list this way, and readers take it as a focus move while the
// keyboard stays where it is.
bool SendActiveDescendantToAtSpi(QAccessibleInterface& source, QAccessibleInterface& descendant, int index);

} // namespace tervain
