// Dialog units to pixels: a quarter of the dialog font's average character
// width across, an eighth of its height down, rounded as Windows rounds.
#pragma once

struct LvDialogBaseUnits {
    int width;   // average width of the letters A-Z and a-z, in pixels
    int height;  // line height, in pixels
};

int lvDialogUnitsToPixelsX(int units, LvDialogBaseUnits base);
int lvDialogUnitsToPixelsY(int units, LvDialogBaseUnits base);

// The average the way Windows takes it: the 52 letters' total width, rounded.
int lvAverageLetterWidth(int widthOf52Letters);
