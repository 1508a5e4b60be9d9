// The page's program: reads what the address asks for, keeps the settings
// as CONTROL.INI text in the browser's local storage, and shows the saver on
// the canvas until the page goes.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <string>

#include "app/setting_options.h"
#include "platform/screensaver.h"
#include "platform/web/canvas_window.h"
#include "platform/web/page_options.h"
#include "platform/web/settings_store.h"
#include "platform/win32.h"
#include "saver/clock.h"
#include "saver/dialogs.h"

// clang-format off
EM_JS(int, pageWidth, (), { return lumivexDevicePixels(window.innerWidth); });
EM_JS(int, pageHeight, (), { return lumivexDevicePixels(window.innerHeight); });

EM_JS(void, pageReady, (int ticks_run, double milliseconds), {
    document.documentElement.dataset.lumivexTicks = String(ticks_run);
    document.documentElement.dataset.lumivexTicksMilliseconds = String(milliseconds);
    document.documentElement.dataset.lumivexReady = "1";
});

// Full screen and the screen kept on where the browser allows them (full
// screen wants a user's gesture, which a freshly opened page has not had: it
// then stays in its tab or the kiosk window that shows it, and the browser is
// not asked, since it would report the refusal as an error); the cursor hidden; every key, button, wheel turn and motion handed
// to the saver, which ends on them as on the desktop.
EM_JS(void, startSaverMode, (), {
    const root = document.documentElement;
    root.style.cursor = "none";
    const activated = navigator.userActivation ? navigator.userActivation.isActive : true;
    if (root.requestFullscreen && activated) root.requestFullscreen().catch(() => {});
    // The browser lets the lock go whenever the page is hidden: it is taken
    // again each time the page is shown, while the saver runs.
    let wakeLock = null;
    let asking = false;
    let running = true;
    const keepAwake = () => {
        if (!navigator.wakeLock || !running || asking || document.visibilityState !== "visible") return;
        if (wakeLock && !wakeLock.released) return;
        asking = true;
        navigator.wakeLock.request("screen").then(lock => {
            asking = false;
            wakeLock = lock;
            if (!running) lock.release().catch(() => {});
        }, () => { asking = false; });
    };
    keepAwake();
    document.addEventListener("visibilitychange", keepAwake);
    const events = [["keydown", 0], ["mousedown", 1], ["wheel", 1], ["touchstart", 1], ["mousemove", 2]];
    const end = () => {
        running = false;
        document.removeEventListener("visibilitychange", keepAwake);
        for (const pair of events) window.removeEventListener(pair[0], handlers[pair[0]], true);
        root.style.cursor = "";
        const canvas = document.getElementById("lumivex");
        canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
        if (wakeLock) wakeLock.release().catch(() => {});
        if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
        root.dataset.lumivexEnded = "1";
    };
    const handlers = {};
    for (const [type, kind] of events) {
        handlers[type] = event => {
            // In the canvas's pixels, the device's.
            const ratio = window.devicePixelRatio || 1;
            const x = event.clientX === undefined ? 0 : Math.floor(event.clientX * ratio);
            const y = event.clientY === undefined ? 0 : Math.floor(event.clientY * ratio);
            if (!Module._lumivexInput(kind, x, y)) end();
        };
        window.addEventListener(type, handlers[type], true);
    }
});

// A new size of the page, or a new pixel ratio (the window moved to another
// screen, the page zoomed), comes to the saver as a new size in device
// pixels, once a frame at most.
EM_JS(void, followResizes, (), {
    let pending = false;
    const follow = () => {
        if (pending) return;
        pending = true;
        requestAnimationFrame(() => {
            pending = false;
            const canvas = document.getElementById("lumivex");
            Module._lumivexResize(lumivexDevicePixels(window.innerWidth), lumivexDevicePixels(window.innerHeight));
            lumivexFitCanvas(canvas);
        });
    };
    // A resolution query matches one ratio: when it stops matching, the next
    // one is watched.
    const watchRatio = () => {
        const query = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
        query.addEventListener("change", () => { watchRatio(); follow(); }, {once: true});
    };
    window.addEventListener("resize", follow);
    watchRatio();
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE int lumivexInput(int kind, int x, int y)
{
    return lvCanvasInput(static_cast<LvCanvasInput>(kind), x, y) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void lumivexResize(int width, int height)
{
    HWND window = lvCanvasWindow();
    if (window == nullptr || !lvIsWindowAlive(window)) {
        return;
    }
    const LvFramebuffer* framebuffer = lvWindowFramebuffer(window);
    if (framebuffer->width == width && framebuffer->height == height) {
        return;
    }
    // As a desktop window: a new size arrives as WM_SIZE and the saver goes on.
    lvCanvasResize(window, width, height);
}

int main(int argc, char** argv)
{
    const PageOptions options = parsePageOptions(argc - 1, argv + 1);
    if (!options.ok) {
        std::fprintf(stderr, "lumivex: %s\n", options.error.c_str());
        return 2;
    }
    if (options.clock_seconds) {
        setCalendarOverride(*options.clock_seconds);
    }
    if (options.configure) {
        // The stored settings only: OK stores what the dialog shows.
        lvWebLoadStoredSettings();
        RegisterDialogClasses(nullptr);
        DialogBoxParamA(nullptr, MAKEINTRESOURCEA(DLG_SCRNSAVECONFIGURE), nullptr,
                        configureDialogThunk, 0);
        pageReady(0, 0);
        return 0;
    }
    // The stored settings, then this visit's over them, checked and held
    // as the command line's are: never stored (only the setup dialog stores).
    lvWebLoadStoredSettings();
    std::string error;
    if (!applySettingOptions(options.settings, error, options.names)) {
        std::fprintf(stderr, "lumivex: %s\n", error.c_str());
        return 2;
    }

    const LvWindowMode mode = options.saver ? LvWindowMode::FullScreen : LvWindowMode::Window;
    HWND window = lvCanvasCreateWindow(ScreenSaverProc, pageWidth(), pageHeight(), mode);
    if (window == nullptr) {
        return 1;
    }
    lvCanvasSetWindow(window);
    if (options.ticks) {
        // A still picture after exactly this many ticks, for comparing with
        // the desktop's headless render.
        // Their time is kept for bench/web_paint.py.
        int ran = 0;
        const double start = emscripten_get_now();
        while (ran < *options.ticks && lvTickNow(window)) {
            ++ran;
        }
        pageReady(ran, emscripten_get_now() - start);
        return 0;
    }
    followResizes();
    if (options.saver) {
        startSaverMode();
    }
    lvCanvasStartTimerLoop();
    pageReady(0, 0);
    return 0;
}
