/*
 * Holds the static data for a lookup that turns a node's text into the lines listed below it.
 * FindRow scans TypeTable for keys contained in the text and returns a reference to one row, whose
 * UsedLines are the lines to show. Such a line can hold another row's key, so lookups chain: "grid
 * [UL_GRID]" leads to the UL_GRID row, its "unit [int: see below]" to the unit row, and that to
 * "[0 -> micron]". The table sets no end to a chain: "pieces [UL_WIRE] {E4 only}" in the UL_WIRE
 * row finds that same row again. Table and fallback are single constant objects, so rows can be
 * compared by address.
 */
#pragma once

// Everything the browser knows about the Eagle object types: one row per type
// (keyed by its UL_ name) and one row per enumerated member (keyed by the
// member's full line). Rows are looked up by searching for their key inside a
// node's text, so the texts below are data and must stay byte-exact.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace tervain {

// The size of each row's line array, and so the most lines a row can hold: a seventeenth text in a
// row does not compile. The color row fills all sixteen slots, "[0 -> Black]" to "[15 -> White]",
// so the limit cannot be lowered as the table stands. LineCountsMatchLines loops up to this same
// constant and follows a larger value without a change, while every row grows by the added slots.
inline constexpr std::size_t MaxLines = 16;

// Has to stay an aggregate with its fields in this order, because the table fills each row by
// position as key, count, lines. A constructor or a private field would stop the table from
// compiling. The texts are views of string literals, which live as long as the program, so a row
// owns no memory and can be built at compile time.
struct NType {
    // Searched for as an exact, case-sensitive part of the node's text, so it leaves out whatever
    // varies around it. "font [int: see below]" therefore matches with or without " {E4 only}"
    // behind it. One key may lie inside another: "pinrefs() [UL_PINREF]" contains both UL_PIN (6
    // characters) and UL_PINREF (9), and the longer one wins. A key must not be empty in
    // TypeTable, since an empty text is contained in every text and that row would then answer the
    // misses meant for FallbackRow.
    std::string_view Key;
    // Written by hand next to the lines and compared with them at compile time in
    // TypeCatalogue.cpp: the slots below the count must hold text, the rest must be empty. For
    // UL_BUS with 2, slots 0 and 1 are filled and 2 to 15 are empty. This also catches a lost
    // comma between two literals, which would join them into one line and leave slot 1 empty.
    // Whoever adds or removes a line has to change the count too.
    std::uint8_t LineCount = 0;
    // Filled from the front without gaps; the empty initializer leaves the remaining slots as
    // empty views, which the compile-time check relies on. The order is the order in which
    // UsedLines hands the lines out, and the golden dump in the tests depends on it.
    std::array<std::string_view, MaxLines> Lines{};

    // Gives the filled part of Lines without the empty slots behind it, so a loop over UL_BUS sees
    // two lines and not sixteen. Nothing is copied: the span points into this row and is valid as
    // long as the row is. That holds for the whole program with rows of TypeTable and FallbackRow,
    // but not with a temporary copy of a row.
    constexpr std::span<const std::string_view> UsedLines() const
    {
        // Nothing checks the bound here, so LineCount must not exceed MaxLines, or the span would
        // reach past the array. A count of 0 gives an empty span.
        return {Lines.data(), LineCount};
    }
};

// The number of rows in TypeTable: 35 for UL_ types and 11 for "see below" members. It has to
// change together with the table. With a row more than this the table does not compile. With a row
// fewer it still does, and the last element becomes an empty row with no lines, which also passes
// the line count check. Its empty key would then match a text such as "name [string]", and FindRow
// would return that blank row instead of FallbackRow.
inline constexpr std::uint8_t TypeCount = 46;

// Row order matters: FindRow breaks ties between equally long keys in favour
// of the earlier row.
inline constexpr std::array<NType, TypeCount> TypeTable{{
    {"UL_LIBRARY", 9,
     {"description [string] {E4 only}", "grid [UL_GRID]", "headline [string] {E4 only}",
      "name [string]", "devices() [UL_DEVICE]", "devicesets() [UL_DEVICESET] {E4 only}",
      "layers() [UL_LAYER]", "packages() [UL_PACKAGE]", "symbols() [UL_SYMBOL]"}},
    {"UL_SCHEMATIC", 8,
     {"grid [UL_GRID]", "name [string]", "classes() [UL_CLASS] {E4 only}", "layers() [UL_LAYER]",
      "libraries() [UL_LIBRARY]", "nets() [UL_NET]", "parts() [UL_PART]",
      "sheets() [UL_SHEET]"}},
    {"UL_BOARD", 15,
     {"area [UL_AREA]", "grid [UL_GRID]", "name [string]", "arcs() [UL_ARC]",
      "circles() [UL_CIRCLE]", "classes() [UL_CLASS] {E4 only}", "elements() [UL_ELEMENT]",
      "holes() [UL_HOLE]", "layers() [UL_LAYER]", "libraries() [UL_LIBRARY]",
      "polygons() [UL_POLYGON]", "rectangles() [UL_RECTANGLE]", "signals() [UL_SIGNAL]",
      "texts()  [UL_TEXT]", "wires() [UL_WIRE]"}},
    {"UL_ARC", 11,
     {"angle1 [real: 0.0 ... 359.9]", "angle2 [real: 0.0 ... 719.9]", "layer [int: 1 ... 255]",
      "radius [int: u]", "width [int: u]", "x1 [int: u, start]", "y1 [int: u, start]",
      "x2 [int: u, end]", "y2 [int: u, end]", "xc [int: u, center]", "yc [int: u, center]"}},
    {"UL_AREA", 4,
     {"x1 [int: u, lower left]", "y1 [int: u, lower left]", "x2 [int: u, upper right]",
      "y2 [int: u, upper right]"}},
    {"UL_BUS", 2, {"name [string]", "segments() [UL_SEGMENT]"}},
    {"UL_CIRCLE", 5,
     {"layer [int: 1 ... 255]", "radius [int: u]", "width [int: u]", "x [int: u, center]",
      "y [int: u, center]"}},
    {"UL_CLASS", 5,
     {"clearance [int: u] {E4 only}", "drill [int: u] {E4 only}",
      "name [string: u, '' if unused] {E4 only}", "number [int] {E4 only}",
      "width [int: u] {E4 only}"}},
    {"UL_CONTACT", 6,
     {"name [string]", "pad [UL_PAD]", "signal [string]", "smd [UL_SMD]", "x [int: u, center]",
      "y [int: u, center]"}},
    {"UL_CONTACTREF", 2, {"contact [UL_CONTACT]", "element [UL_ELEMENT]"}},
    {"UL_DEVICE", 10,
     {"area [UL_AREA]", "description [string] {E4 only}", "headline [string] {E4 only}",
      "library [string] {E4 only}", "name [string]", "package [UL_PACKAGE]", "prefix [string]",
      "technologies [string] {E4 only}", "value [string ('On' or 'Off')]", "gates() [UL_GATE]"}},
    {"UL_DEVICESET", 9,
     {"area [UL_AREA] {E4 only}", "description [string] {E4 only}", "headline [string] {E4 only}",
      "library [string] {E4 only}", "name [string] {E4 only}", "prefix [string] {E4 only}",
      "value [string ('On' or 'Off')] {E4 only}", "devices() [UL_DEVICE] {E4 only}",
      "gates() [UL_GATE] {E4 only}"}},
    {"UL_ELEMENT", 8,
     {"angle [real: 0.0 ... 359.9]", "mirror [int: 0=normal, 1=mirrored]", "name [string]",
      "package [UL_PACKAGE]", "value [string]", "x [int: u, origin]", "y [int: u, origin]",
      "texts() [UL_TEXT]"}},
    {"UL_GATE", 6,
     {"addlevel [int: see below]", "name [string]", "swaplevel [int]", "symbol [UL_SYMBOL]",
      "x [int: u, origin]", "y [int: u, origin]"}},
    {"UL_GRID", 5,
     {"distance [real: chosen unit]", "dots [int: 0=lines, 1=dots]", "multiple [int]",
      "on [int: 0=off, 1=on]", "unit [int: see below]"}},
    {"UL_HOLE", 3, {"drill [int: u]", "x [int: u, center]", "y [int: u, center]"}},
    {"UL_INSTANCE", 9,
     {"angle [real: 0.0...359.9]", "gate [UL_GATE]", "mirror [int: 0=normal, 1=mirrored]",
      "name [string]", "sheet [int: 0=unused, 1..99=Sheet number]", "value [string]",
      "x [int: u, origin]", "y [int: u, origin]", "texts() [UL_TEXT]"}},
    {"UL_JUNCTION", 3, {"diameter [int: u]", "x [int: u, center]", "y [int: u, center]"}},
    {"UL_LAYER", 5,
     {"color [int: see below]", "fill [int: see below]", "name [string]",
      "number [int: 1 ... 255]", "visible [int: 0=off, 1=on]"}},
    {"UL_NET", 4,
     {"class [UL_CLASS] {E4 only}", "name [string]", "pinrefs() [UL_PINREF]",
      "segments() [UL_SEGMENT]"}},
    {"UL_PACKAGE", 13,
     {"area [UL_AREA]", "description [string] {E4 only}", "headline [string] {E4 only}",
      "library [string]", "name [string]", "arcs() [UL_ARC]", "circles() [UL_CIRCLE]",
      "contacts() [UL_CONTACT]", "holes() [UL_HOLE]", "polygons() [UL_POLYGON]",
      "rectangles() [UL_RECTANGLE]", "texts() [UL_TEXT]", "wires() [UL_WIRE]"}},
    {"UL_PAD", 9,
     {"diameter [int: u] {E3 only}", "diameter[layer] [int: u] {E4 only}", "drill [int: u]",
      "name [string]", "shape [int: see below] {E3 only}",
      "shape[layer] [int: see below] {E4 only}", "signal [string]", "x [int: u, origin]",
      "y [int: u, origin]"}},
    {"UL_PART", 5,
     {"device [UL_DEVICE]", "deviceset [UL_DEVICESET] {E4 only}", "name [string]",
      "value [string]", "instances() [UL_INSTANCE]"}},
    {"UL_PIN", 13,
     {"angle [real: 0.0 ... 359.9]", "contact [UL_CONTACT]", "direction [int: see below]",
      "function [int: see below]", "length [int: see below]", "name [string]",
      "swaplevel [int: 0 -> no swap, 1 ... 255 -> level]", "visible [int: see below]",
      "x [int: u, origin]", "y [int: u, origin]", "circles() [UL_CIRCLE]", "texts() [UL_TEXT]",
      "wires() [UL_WIRE]"}},
    {"UL_PINREF", 3, {"instance [UL_INSTANCE]", "part [UL_PART]", "pin [UL_PIN]"}},
    {"UL_POLYGON", 11,
     {"isolate [int: u]", "layer [int: 1 ... 255]", "orphans [int: 0=off, 1=on]",
      "pour [int: 0=solid, 1=Hatch]", "rank [int] {E4 only}", "spacing [int: u]",
      "thermals [int: 0=off, 1=on]", "width [int: u]", "contours() [UL_WIRE] {E4 only}",
      "fillings [UL_WIRE] {E4 only}", "wires() [UL_WIRE]"}},
    {"UL_RECTANGLE", 5,
     {"layer [int: 1 ... 255]", "x1 [int: u, lower left]", "y1 [int: u, lower left]",
      "x2 [int: u, upper right]", "y2 [int: u, upper right]"}},
    // A tab, not a blank, separates name and bracket in these four lines.
    {"UL_SEGMENT", 4,
     {"junctions()\t[UL_JUNCTION]", "pinrefs()\t[UL_PINREF]", "texts()\t[UL_TEXT]",
      "wires()\t[UL_WIRE]"}},
    {"UL_SHEET", 11,
     {"area [UL_AREA]", "number [int: 0=unused, 1..99=Sheet number]", "arcs() [UL_ARC]",
      "busses() [UL_BUS]", "circles() [UL_CIRCLE]", "nets() [UL_NET]", "parts() [UL_PART]",
      "polygons() [UL_POLYGON]", "rectangles() [UL_RECTANGLE]", "texts() [UL_TEXT]",
      "wires() [UL_WIRE]"}},
    {"UL_SIGNAL", 6,
     {"class [UL_CLASS] {E4 only}", "name [string]", "contactrefs() [UL_CONTACTREF]",
      "polygons() [UL_POLYGON]", "vias() [UL_VIA]", "wires() [UL_WIRE]"}},
    {"UL_SMD", 9,
     {"dx [int: u] {E3 only}", "dx[layer] [int: u] {E4 only}", "dy [int: u] {E3 only}",
      "dy[layer] [int: u] {E4 only}", "layer [int: 1 ... 255]", "name [string]",
      "signal [string]", "x [int: u, center]", "y [int: u, center]"}},
    {"UL_SYMBOL", 10,
     {"area [UL_AREA]", "library [string] {E4 only}", "name [string]", "arcs() [UL_ARC]",
      "circles [UL_CIRCLE]", "rectangles() [UL_RECTANGLE]", "pins() [UL_PIN]",
      "polygons() [UL_POLYGON]", "texts() [UL_TEXT]", "wires() [UL_WIRE]"}},
    {"UL_TEXT", 10,
     {"angle [real: 0.0 ... 359.9]", "font [int: see below] {E4 only}", "layer [int: 1 ... 255]",
      "mirror [int: 0=normal, 1=mirrored]", "ratio [int: 0 ... 31(%)]", "size [int: u]",
      "value [string]", "x [int: u, origin]", "y [int: u, origin]", "wires() [UL_WIRE]"}},
    {"UL_VIA", 6,
     {"diameter [int: u] {E3 only}", "diameter[layer] [int: u] {E4 only}", "drill [int: u]",
      "shape [int: see below]", "x [int: u, center]", "y [int: u, center]"}},
    {"UL_WIRE", 8,
     {"layer [int: 1 ... 255]", "style [int: see below] {E4 only}", "width [int: u]",
      "x1 [int: u, start]", "y1 [int: u, start]", "x2 [int: u, end]", "y2 [int: u, end]",
      "pieces [UL_WIRE] {E4 only}"}},
    {"addlevel [int: see below]", 5,
     {"[0 -> must]", "[1 -> can]", "[2 -> next]", "[3 -> request]", "[4 -> always]"}},
    {"color [int: see below]", 16,
     {"[0 -> Black]", "[1 -> Blue]", "[2 -> Green]", "[3 -> Cyan]", "[4 -> Red]",
      "[5 -> Magenta]", "[6 -> Brown]", "[7 -> LGray]", "[8 -> DGray]", "[9 -> LBlue]",
      "[10 -> LGreen]", "[11 -> LCyan]", "[12 -> LRed]", "[13 -> LMagenta]", "[14 -> Yellow]",
      "[15 -> White]"}},
    {"fill [int: see below]", 12,
     {"[0 -> Empty]", "[1 -> Solid]", "[2 -> Line]", "[3 -> LtSlash]", "[4 -> Slash]",
      "[5 -> BkSlash]", "[6 -> LtBkSlash]", "[7 -> Hatch]", "[8 -> XHatch]", "[9 -> Interleave]",
      "[10 -> WideDot]", "[11 -> CloseDot]"}},
    {"font [int: see below]", 3,
     {"[0 -> Vector] {E4 only}", "[1 -> Proportional] {E4 only}", "[2 -> Fixed] {E4 only}"}},
    // "{PAD only}" is descriptive text, not a version marker.
    {"shape [int: see below]", 5,
     {"[0 -> square]", "[1 -> round]", "[2 -> octagon]", "[3 -> xlongoct] {PAD only}",
      "[4 -> ylongoct] {PAD only}"}},
    {"style [int: see below]", 4,
     {"[0 -> continuous]", "[1 -> long dash]", "[2 -> short dash]", "[3 -> dash dot]"}},
    {"direction [int: see below]", 9,
     {"[0 -> NC]", "[1 -> IN]", "[2 -> OUT, totem pole]", "[3 -> In/Out bidirectional]",
      "[4 -> Open Collector]", "[5 -> Power Input]", "[6 -> passiv]", "[7 -> High impedance]",
      "[8 -> Supply]"}},
    {"function [int: see below]", 4, {"[0 -> None]", "[1 -> DOT]", "[2 -> CLK]", "[3 -> DOTCLK]"}},
    {"length [int: see below]", 4,
     {"[0 -> NoWire]", "[1 -> 0.1-Inch-Wire]", "[2 -> 0.2-Inch-Wire]", "[3 -> 0.3-Inch-Wire]"}},
    {"visible [int: see below]", 4, {"[0 -> Off]", "[1 -> Pad]", "[2 -> Pin]", "[3 -> Pad + Pin]"}},
    {"unit [int: see below]", 4, {"[0 -> micron]", "[1 -> mm]", "[2 -> mil]", "[3 -> inch]"}},
}};

// Answers a lookup that matches no key, e.g. the "shape[layer]" member whose
// values were never catalogued.
inline constexpr NType FallbackRow{"", 1, {"##### noch nicht implementiert #####"}};

// The row whose key occurs in nodeText (the longest such key, the earlier row
// on a tie), or FallbackRow when none does.
const NType& FindRow(std::string_view nodeText);

} // namespace tervain
