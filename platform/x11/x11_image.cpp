/*
 * Makes the image that pictures are drawn into and sends parts of it to a drawable. Creation tries
 * memory shared with the X server, first an anonymous file and then a System V segment, and falls
 * back to an ordinary image whose pixels travel in each request. Callers draw through a
 * framebuffer that points straight into the image. A shared put is read by the server later, so
 * the image notes it as pending until its completion event arrives or a round trip to the server
 * ends the wait; the pixels should stay unchanged until then.
 */
#include "platform/x11/x11_image.h"

#include <X11/Xlib-xcb.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/x11/x11_errors.h"

namespace {

// Descriptors pass only over a local socket; a remote server could not map
// the file anyway.
bool overLocalSocket(Display* display) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
           address.ss_family == AF_UNIX;
}

// Passing a descriptor came with version 1.2 of the shared memory extension. A failed query gives
// no reply and counts as no.
bool serverTakesDescriptors(xcb_connection_t* connection) {
    xcb_shm_query_version_reply_t* version =
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr);
    if (!version) return false;
    bool takes = version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2);
    std::free(version);
    return takes;
}

// An anonymous file: the kernel frees it when neither we nor the server
// hold it, so no end of either can leave it behind.
bool attachMemoryFile(Display* display, std::size_t bytes, LvX11Image& result) {
    // Setting the variable to anything, even an empty value, forces the System V way.
    if (std::getenv("LUMIVEX_SYSV_SHM") || !overLocalSocket(display)) return false;
    xcb_connection_t* connection = XGetXCBConnection(display);
    if (!serverTakesDescriptors(connection)) return false;
    int file = memfd_create("lumivex-image", MFD_CLOEXEC);
    if (file < 0) return false;
    void* memory = MAP_FAILED;
    // A new memory file is empty, and touching a mapping past the end of its file raises SIGBUS,
    // so it is grown to full size first.
    if (ftruncate(file, static_cast<off_t>(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (memory == MAP_FAILED) {
        close(file);
        return false;
    }
    xcb_shm_seg_t segment = xcb_generate_id(connection);
    // xcb closes the descriptor once it is sent.
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, file, 0));
    // The checked request waits for the server's answer, so a refusal shows up here and not in the
    // Xlib error handler. The descriptor is already gone by now; only the mapping is left to undo.
    if (error) {
        std::free(error);
        munmap(memory, bytes);
        return false;
    }
    result.shm.shmseg = segment;
    // There is no System V id for this memory. The nonzero mapped_bytes is what later tells
    // lvX11DestroyImage to unmap it instead of calling shmdt.
    result.shm.shmid = -1;
    result.shm.shmaddr = static_cast<char*>(memory);
    result.shm.readOnly = False;
    result.mapped_bytes = bytes;
    return true;
}

bool attachSystemVSegment(Display* display, std::size_t bytes, LvX11Image& result) {
    result.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (result.shm.shmid < 0) return false;
    void* memory = shmat(result.shm.shmid, nullptr, 0);
    // Marked for removal before the server hears of it: it then goes with
    // the last process that has it attached, even when the server dies
    // before it attaches.
    shmctl(result.shm.shmid, IPC_RMID, nullptr);
    // shmat reports failure as -1, not null. The segment is already marked for removal, so nothing
    // is left to free.
    if (memory == reinterpret_cast<void*>(-1)) return false;
    result.shm.shmaddr = static_cast<char*>(memory);
    result.shm.readOnly = False;

    // Attaching fails asynchronously (a remote server cannot see our memory).
    LvX11ErrorTrap trap(display);
    Status attached = XShmAttach(display, &result.shm);
    // check() waits for the server, so a refused attach is known before the image is put to use.
    // Detaching then drops the last hold on the marked segment.
    if (!attached || trap.check().happened) {
        shmdt(result.shm.shmaddr);
        return false;
    }
    return true;
}

bool attachSharedImage(Display* display, Visual* visual, int depth, int bits_per_pixel, int width, int height,
                       LvX11Image& result) {
    if (!XShmQueryExtension(display)) return false;
    // Created without data: the size to allocate depends on the row length that Xlib chooses here.
    XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                    &result.shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image) return false;
    // The server reads shared memory as it is: only its own byte order works.
    if (image->bits_per_pixel != bits_per_pixel || image->byte_order != LSBFirst) {
        XDestroyImage(image);
        return false;
    }
    // Widened before multiplying, so that a large image does not overflow int. At 32 bits per
    // pixel, 1920x1080 has rows of 7680 bytes and needs 8294400.
    std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height);
    if (!attachMemoryFile(display, bytes, result) && !attachSystemVSegment(display, bytes, result)) {
        XDestroyImage(image);
        // A failed System V attempt may have left its id and address behind; they must not outlive
        // it.
        result.shm = XShmSegmentInfo{};
        return false;
    }
    image->data = result.shm.shmaddr;
    result.image = image;
    result.uses_shm = true;
    // The server assigns extension event numbers at run time, so the completion's number is kept
    // for lvX11NoteEvent to compare.
    result.completion_type = XShmGetEventBase(display) + ShmCompletion;
    return true;
}

bool createPlainImage(Display* display, Visual* visual, int depth, int bits_per_pixel, int width, int height,
                      LvX11Image& result, std::string& error) {
    // A row length of 0 lets Xlib work it out from the width and the 32-bit padding.
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image || image->bits_per_pixel != bits_per_pixel) {
        if (image) XDestroyImage(image);
        error = "the display cannot hold a " + std::to_string(bits_per_pixel) + "-bit image";
        return false;
    }
    // Our pixels are little-endian words; Xlib converts for a big-endian server.
    image->byte_order = LSBFirst;
    // XDestroyImage releases the data with free, so it has to come from the malloc family. The
    // picture starts as all zero pixels.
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

// Accepts a visual in one of two ways. 32-bit words holding red, green and blue from the high byte
// down are used as they are; any other TrueColor layout needs a pixel format, and converts is then
// set. The layout is overwritten even when the visual is refused.
bool lvX11DescribeVisual(Display* display, const Visual* visual, int depth, LvX11PixelLayout& layout,
                         std::string& error) {
    // Indexed by the X visual class numbers, StaticGray 0 to DirectColor 5, so the order matters.
    static const char* const kClasses[] = {"StaticGray", "GrayScale", "StaticColor",
                                           "PseudoColor", "TrueColor", "DirectColor"};
    int bits_per_pixel = 0;
    int count = 0;
    // Depth is not storage size: depth 24 commonly occupies 32 bits per pixel. The server's list
    // tells which, and the count stays 0 when the depth is not listed.
    if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == depth) bits_per_pixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
    layout = LvX11PixelLayout{};
    layout.bits_per_pixel = bits_per_pixel;
    if (visual->c_class == TrueColor && depth == 24 && bits_per_pixel == 32 && visual->red_mask == 0xFF0000 &&
        visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF)
        return true;
    layout.converts = true;
    if (visual->c_class == TrueColor &&
        lvMakePixelFormat(static_cast<std::uint32_t>(visual->red_mask), static_cast<std::uint32_t>(visual->green_mask),
                          static_cast<std::uint32_t>(visual->blue_mask), depth, bits_per_pixel, layout.format))
        return true;
    const int c_class = visual->c_class;
    error = std::string("cannot draw with a ") +
            (c_class >= 0 && c_class < 6 ? kClasses[c_class] : "unknown") + " visual of depth " +
            std::to_string(depth) + " (" + std::to_string(bits_per_pixel) +
            " bits per pixel): lumivex needs a TrueColor visual of 16 or 32 bits per pixel";
    return false;
}

bool lvX11CreateImage(Display* display, Visual* visual, int depth, int bits_per_pixel, int width, int height,
                      bool allow_shm, LvX11Image& result, std::string& error) {
    // This forgets whatever result held without going through lvX11DestroyImage, so the caller
    // destroys an earlier image first.
    result = LvX11Image{};
    // Failing to share is not an error: the reason is dropped, and error is set only when the
    // plain image fails too.
    if (allow_shm && attachSharedImage(display, visual, depth, bits_per_pixel, width, height, result)) return true;
    return createPlainImage(display, visual, depth, bits_per_pixel, width, height, result, error);
}

void lvX11DestroyImage(Display* display, LvX11Image& image) {
    if (!image.image) return;
    if (image.uses_shm) {
        XShmDetach(display, &image.shm);
        // The server must have dealt with the puts and the detach before the memory goes away
        // here.
        XSync(display, False);
        if (image.mapped_bytes)
            munmap(image.shm.shmaddr, image.mapped_bytes);
        else
            shmdt(image.shm.shmaddr);
        // XDestroyImage must not free memory that came from mmap or shmat.
        image.image->data = nullptr;
    }
    XDestroyImage(image.image);  // frees calloc'ed data
    image = LvX11Image{};
}

// The frame borrows the image's memory and must not be used after the image is destroyed. Without
// an image it is all zero.
LvFramebuffer lvX11Framebuffer(const LvX11Image& image, const LvPixelFormat* format) {
    LvFramebuffer frame{};
    if (!image.image) return frame;
    frame.pixels = reinterpret_cast<std::uint8_t*>(image.image->data);
    frame.width = image.image->width;
    frame.height = image.image->height;
    frame.stride = image.image->bytes_per_line;
    frame.bytes_per_pixel = image.image->bits_per_pixel / 8;
    frame.format = format;
    return frame;
}

namespace {

// Bytes in one row, rounded up to the image's padding unit. Five pixels of 16 bits padded to 32
// are 80 bits, so three units, or 12 bytes.
std::size_t rowBytes(const XImage& image, int width) {
    const int pad = image.bitmap_pad > 0 ? image.bitmap_pad : 32;
    return static_cast<std::size_t>((width * image.bits_per_pixel + pad - 1) / pad) * static_cast<std::size_t>(pad / 8);
}

// The rows a shared image is read as: the frame's, when they are its own
// memory laid out for a put of whole rows.
bool framedRows(const LvX11Image& image, const LvFramebuffer& frame, int& width, int& height) {
    const XImage& pixels = *image.image;
    width = pixels.width;
    height = pixels.height;
    // The server works out the row length from the width it is told, so the frame's stride must
    // equal exactly that, and all its rows must fit in the shared memory. Otherwise the full image
    // size set above stands.
    if (!image.uses_shm || frame.pixels != reinterpret_cast<std::uint8_t*>(pixels.data) || frame.width < 1 ||
        frame.height < 1 || static_cast<std::size_t>(frame.stride) != rowBytes(pixels, frame.width) ||
        rowBytes(pixels, frame.width) * static_cast<std::size_t>(frame.height) >
            static_cast<std::size_t>(pixels.bytes_per_line) * static_cast<std::size_t>(pixels.height))
        return false;
    width = frame.width;
    height = frame.height;
    return true;
}

}  // namespace

// Lays a smaller picture out at the start of the shared memory with its rows packed together:
// 400x300 in an 800x600 image of 32 bits gets a stride of 1600, not 3200. A plain image or a size
// that does not fit gives the full frame, so callers go by the width and height returned.
LvFramebuffer lvX11FramebufferOfRows(const LvX11Image& image, const LvPixelFormat* format, int width, int height) {
    LvFramebuffer frame = lvX11Framebuffer(image, format);
    if (!image.image || !image.uses_shm || width < 1 || height < 1) return frame;
    const XImage& pixels = *image.image;
    if (width > pixels.width || height > pixels.height) return frame;
    frame.width = width;
    frame.height = height;
    frame.stride = static_cast<int>(rowBytes(pixels, width));
    return frame;
}

// True means a shared put was queued and its completion is still to come. False means there is
// nothing to wait for: either the area was empty or Xlib took a copy.
bool lvX11PutRect(Display* display, Drawable drawable, GC gc, LvX11Image& image, const LvFramebuffer& frame, int x,
                  int y, int dest_x, int dest_y, int width, int height) {
    if (!image.image) return false;
    int rows_width = 0;
    int rows_height = 0;
    // The result is not needed, because the sizes are filled in either way.
    framedRows(image, frame, rows_width, rows_height);
    // The source is clipped to the picture and the target moves by the same amount. With x -10,
    // width 50 and dest_x 100, columns 0 to 39 are put at 110.
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + width, image.uses_shm ? rows_width : image.image->width);
    int bottom = std::min(y + height, image.uses_shm ? rows_height : image.image->height);
    if (right <= left || bottom <= top) return false;
    int to_x = dest_x + (left - x);
    int to_y = dest_y + (top - y);
    if (image.uses_shm) {
        // Through xcb, so that it can be flushed without reading (XFlush
        // reads too); xcb takes over whatever Xlib has buffered first, so
        // the order of requests stays.
        const XImage& pixels = *image.image;
        // The total size passed is that of the rows found above, from which the server finds each
        // row's start. The 1 after the format asks for a completion event.
        xcb_void_cookie_t put = xcb_shm_put_image(XGetXCBConnection(display), static_cast<xcb_drawable_t>(drawable),
                          static_cast<xcb_gcontext_t>(XGContextFromGC(gc)),
                          static_cast<std::uint16_t>(rows_width), static_cast<std::uint16_t>(rows_height),
                          static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(top),
                          static_cast<std::uint16_t>(right - left), static_cast<std::uint16_t>(bottom - top),
                          static_cast<std::int16_t>(to_x), static_cast<std::int16_t>(to_y),
                          static_cast<std::uint8_t>(pixels.depth), XCB_IMAGE_FORMAT_Z_PIXMAP, 1,
                          static_cast<xcb_shm_seg_t>(image.shm.shmseg), 0);
        image.put_pending = true;
        // Only the latest put is remembered. The server works through requests in order, so its
        // completion covers the earlier ones too.
        image.put_sequence = put.sequence;
        return true;
    }
    // Xlib copies the pixels into the request: nothing to wait for.
    XPutImage(display, drawable, gc, image.image, left, top, to_x, to_y, static_cast<unsigned>(right - left),
              static_cast<unsigned>(bottom - top));
    return false;
}

// A shared put may sit in xcb's buffer until something flushes it.
void lvX11FlushPut(Display* display) { xcb_flush(XGetXCBConnection(display)); }

// True when the event completes the latest put of this image. Completions of earlier puts or of
// another segment leave it pending. Xlib widens serials to long while xcb's are 32 bits, so the
// serial is cut down before comparing.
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
    // The completion event stays in the queue; lvX11NoteEvent may still match it later, which does
    // no more than clear the flag again.
    image.put_pending = false;
}
