/*
 * Converts dialog units to pixels in integer arithmetic.
 */
#include "platform/dialogs/dialog_units.h"

namespace {

// a * b / c rounded half away from zero.
int scaleRounded(int a, int b, int c) {
    long long product = static_cast<long long>(a) * b;
    long long half = c / 2;
    // Integer division truncates toward zero, so the half takes the product's sign: 7 units at
    // width 6 give (42 + 2) / 4 = 11.
    long long rounded = product >= 0 ? (product + half) / c : (product - half) / c;
    return static_cast<int>(rounded);
}

}  // namespace

int lvDialogUnitsToPixelsX(int units, LvDialogBaseUnits base) {
    return scaleRounded(units, base.width, 4);
}

int lvDialogUnitsToPixelsY(int units, LvDialogBaseUnits base) {
    return scaleRounded(units, base.height, 8);
}

int lvAverageLetterWidth(int widthOf52Letters) {
    // Adding 26, half of 52, rounds to nearest: 338 gives 364 / 52 = 7.
    return (widthOf52Letters + 26) / 52;
}
