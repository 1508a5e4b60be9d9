// Bookkeeping of the Linux GDI layer, for tests.
#pragma once

// Number of bitmaps and device contexts alive now (the built-in default
// bitmap of memory device contexts is not counted).
int lvGdiObjectCount();
