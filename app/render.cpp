/*
 * Runs the saver in a memory window for the requested ticks and saves either a GIF, frame by
 * frame, or one PNG of the final state. The output file is opened before the ticks run and
 * finished only if they succeed; the window is released on success and failure alike.
 */
#include "app/render.h"

#include <cstdio>
#include <string>

#include "app/gif_writer.h"
#include "app/png_writer.h"
#include "platform/gtk/message_box.h"
#include "platform/headless/headless.h"
#include "platform/screensaver.h"

namespace {

// One GIF frame is shown for `every` ticks of 50 ms, in hundredths of a second.
constexpr int kCentisecondsPerTick = 5;

int fail(const std::string& error) {
    std::fprintf(stderr, "lumivex: %s\n", error.c_str());
    return 1;
}

// When lvTickNow returns false the loop stops early but still returns 0, so the caller finishes
// the file with what it has. A null gif just advances the window.
int runTicks(HWND window, const Options& options, GifWriter* gif) {
    std::string error;
    for (int tick = 1; tick <= options.ticks; ++tick) {
        if (!lvTickNow(window)) break;
        // With every at 3 and 10 ticks, frames are added at ticks 3, 6 and 9. It is a divisor, so
        // it must be at least 1.
        if (gif && tick % options.every == 0 && !gif->addFrame(*lvWindowFramebuffer(window), error))
            return fail(error);
    }
    return 0;
}

}  // namespace

int renderToFile(const Options& options) {
    lvMessageBoxUseStandardError(true);
    HWND window = lvHeadlessCreateWindow(ScreenSaverProc, options.width, options.height);
    if (!window) return 1;

    std::string error;
    int status = 0;
    if (options.image_format == ImageFormat::gif) {
        GifWriter gif;
        if (!gif.open(options.render_file, options.width, options.height, options.every * kCentisecondsPerTick,
                      error))
            status = fail(error);
        else if ((status = runTicks(window, options, &gif)) == 0 && !gif.finish(error))
            status = fail(error);
    } else {
        // The target is checked and its file made before the first tick.
        AtomicFile png;
        if (!png.open(options.render_file, error))
            status = fail(error);
        else if ((status = runTicks(window, options, nullptr)) == 0 &&
                 !writePng(png, *lvWindowFramebuffer(window), error))
            status = fail(error);
    }
    lvReleaseWindow(window);
    return status;
}
