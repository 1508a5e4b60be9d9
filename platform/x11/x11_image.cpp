#include "platform/x11/x11_image.h"

#include <X11/Xlib-xcb.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/x11/x11_errors.h"

namespace {

bool attachSharedImage(Display* display, Visual* visual, int depth, int width, int height,
                       LvX11Image& result) {
    if (!XShmQueryExtension(display)) return false;
    XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                    &result.shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image) return false;
    if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst) {
        XDestroyImage(image);
        return false;
    }
    result.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (result.shm.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    void* memory = shmat(result.shm.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(result.shm.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    result.shm.shmaddr = image->data = static_cast<char*>(memory);
    result.shm.readOnly = False;

    // Attaching fails asynchronously (a remote server cannot see our memory).
    XSync(display, False);
    lvX11TakeError();
    Status attached = XShmAttach(display, &result.shm);
    XSync(display, False);
    bool failed = !attached || lvX11TakeError().happened;
    // Marked for removal now so the segment goes away with the process.
    shmctl(result.shm.shmid, IPC_RMID, nullptr);
    if (failed) {
        shmdt(result.shm.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        result.shm = XShmSegmentInfo{};
        return false;
    }
    result.image = image;
    result.uses_shm = true;
    result.completion_type = XShmGetEventBase(display) + ShmCompletion;
    return true;
}

bool createPlainImage(Display* display, Visual* visual, int depth, int width, int height,
                      LvX11Image& result, std::string& error) {
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image || image->bits_per_pixel != 32) {
        if (image) XDestroyImage(image);
        error = "the display cannot hold a 32-bit image";
        return false;
    }
    // Our pixels are little-endian words; Xlib converts for a big-endian server.
    image->byte_order = LSBFirst;
    image->data = static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line), height));
    if (!image->data) {
        XDestroyImage(image);
        error = "not enough memory for a window of " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    result.image = image;
    result.uses_shm = false;
    return true;
}

}  // namespace

bool lvX11VisualFits(const Visual* visual, int depth, std::string& error) {
    if (visual->c_class != TrueColor || (depth != 24 && depth != 32) || visual->red_mask != 0xFF0000 ||
        visual->green_mask != 0x00FF00 || visual->blue_mask != 0x0000FF) {
        error = "the window needs a 24-bit TrueColor visual (red 0xff0000, green 0xff00, blue 0xff)";
        return false;
    }
    return true;
}

bool lvX11CreateImage(Display* display, Visual* visual, int depth, int width, int height, bool allow_shm,
                      LvX11Image& result, std::string& error) {
    result = LvX11Image{};
    if (allow_shm && attachSharedImage(display, visual, depth, width, height, result)) return true;
    return createPlainImage(display, visual, depth, width, height, result, error);
}

void lvX11DestroyImage(Display* display, LvX11Image& image) {
    if (!image.image) return;
    if (image.uses_shm) {
        XShmDetach(display, &image.shm);
        XSync(display, False);
        shmdt(image.shm.shmaddr);
        image.image->data = nullptr;
    }
    XDestroyImage(image.image);  // frees calloc'ed data
    image = LvX11Image{};
}

LvFramebuffer lvX11Framebuffer(const LvX11Image& image) {
    LvFramebuffer frame{};
    if (!image.image) return frame;
    frame.pixels = reinterpret_cast<std::uint8_t*>(image.image->data);
    frame.width = image.image->width;
    frame.height = image.image->height;
    frame.stride = image.image->bytes_per_line;
    frame.bytes_per_pixel = 4;
    return frame;
}

bool lvX11PutRect(Display* display, Drawable drawable, GC gc, LvX11Image& image, int x, int y,
                  int dest_x, int dest_y, int width, int height) {
    if (!image.image) return false;
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + width, image.image->width);
    int bottom = std::min(y + height, image.image->height);
    if (right <= left || bottom <= top) return false;
    int to_x = dest_x + (left - x);
    int to_y = dest_y + (top - y);
    if (image.uses_shm) {
        // Through xcb, so that it can be flushed without reading (XFlush
        // reads too); xcb takes over whatever Xlib has buffered first, so
        // the order of requests stays.
        const XImage& pixels = *image.image;
        xcb_void_cookie_t put = xcb_shm_put_image(XGetXCBConnection(display), static_cast<xcb_drawable_t>(drawable),
                          static_cast<xcb_gcontext_t>(XGContextFromGC(gc)),
                          static_cast<std::uint16_t>(pixels.width), static_cast<std::uint16_t>(pixels.height),
                          static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top),
                          static_cast<std::uint16_t>(right - left), static_cast<std::uint16_t>(bottom - top),
                          static_cast<std::int16_t>(to_x), static_cast<std::int16_t>(to_y),
                          static_cast<std::uint8_t>(pixels.depth), XCB_IMAGE_FORMAT_Z_PIXMAP, 1,
                          static_cast<xcb_shm_seg_t>(image.shm.shmseg), 0);
        image.put_pending = true;
        image.put_sequence = put.sequence;
        return true;
    }
    // Xlib copies the pixels into the request: nothing to wait for.
    XPutImage(display, drawable, gc, image.image, left, top, to_x, to_y, static_cast<unsigned>(right - left),
              static_cast<unsigned>(bottom - top));
    return false;
}

void lvX11FlushPut(Display* display) { xcb_flush(XGetXCBConnection(display)); }

bool lvX11NoteEvent(LvX11Image& image, const XEvent& event) {
    if (!image.uses_shm || event.type != image.completion_type ||
        reinterpret_cast<const XShmCompletionEvent&>(event).shmseg != image.shm.shmseg ||
        static_cast<unsigned int>(event.xany.serial) != image.put_sequence)
        return false;
    image.put_pending = false;
    return true;
}

void lvX11FinishPut(Display* display, LvX11Image& image) {
    if (!image.put_pending) return;
    // Every completion is now in the queue; a put that failed sends none
    // (its error is recorded), so pending ends here either way.
    XSync(display, False);
    image.put_pending = false;
}
