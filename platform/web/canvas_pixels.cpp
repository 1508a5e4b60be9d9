#include "platform/web/canvas_pixels.h"

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

void lvCanvasPixelsFromBgr(std::uint8_t* rgba, const std::uint8_t* bgr, int count)
{
#ifdef __wasm_simd128__
    // Four pixels per shuffle, the alpha bytes taken from a vector of 0xFF.
    // Each load reads 16 bytes for the 12 it uses, so the loop stops while
    // 6 pixels remain, before the row's end.
    const v128_t opaque = wasm_i8x16_splat(-1);
    for (; count >= 6; count -= 4, bgr += 12, rgba += 16) {
        const v128_t in = wasm_v128_load(bgr);
        wasm_v128_store(rgba, wasm_i8x16_shuffle(in, opaque, 2, 1, 0, 16, 5, 4, 3, 16, 8, 7, 6, 16, 11, 10,
                                                 9, 16));
    }
#endif
    for (; count > 0; --count, bgr += 3, rgba += 4) {
        rgba[0] = bgr[2];
        rgba[1] = bgr[1];
        rgba[2] = bgr[0];
        rgba[3] = 255;
    }
}
