// Bookkeeping of the Linux GDI layer, for tests.
#pragma once

// Number of bitmaps and device contexts alive now (the built-in default
// bitmap of memory device contexts is not counted).
int lvGdiObjectCount();

// How fills and copies of a bitmap whose lit blocks are listed go: by their
// cost (the default), always block by block, or always by the whole box;
// for tests that compare the ways.
enum class LvBlockWay { by_cost, blocks, boxes };
void lvSetBlockWay(LvBlockWay way);
