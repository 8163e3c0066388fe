/*
 * Collects the painters of every family in one table; if two families add the same pattern, the
 * later call wins.
 */
#include "Painter.h"

namespace glimmerdeep::assetgen {

PainterTable allPainters() {
    PainterTable table;
    addPiecePainters(table);
    addEffectPainters(table);
    addPlayScreenPainters(table);
    addPropPainters(table);
    addDigitPainters(table);
    addBackgroundPainters(table);
    addDialogPainters(table);
    addMenuPainters(table);
    addHelpPainters(table);
    return table;
}

} // namespace glimmerdeep::assetgen
