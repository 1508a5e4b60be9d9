// Memory-backed GDI for Linux: 24-bit device-independent bitmaps, memory
// device contexts that select them, device contexts over a window's
// framebuffer, and the two raster operations the saver uses (BLACKNESS fills
// and SRCCOPY block transfers), clipped to every bitmap involved.
//
// Handles are checked against a list of live objects before use, so a stale
// or foreign handle makes a call fail instead of touching freed memory.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#include <sys/mman.h>

#include "platform/lit_blocks.h"
#include "platform/winapi/gdi/gdi_objects.h"
#include "platform/winapi/gdi/gdi_rows.h"
#include "platform/winapi/gdi/window_dc.h"
#include "platform/winapi/win32_api.h"

namespace {

struct ListLink {
    ListLink* previous = nullptr;
    ListLink* next = nullptr;
};

// A rectangle in 64-bit coordinates, so no clipping step can overflow.
struct Area {
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;

    bool empty() const { return left >= right || top >= bottom; }
};

}  // namespace

struct LvBitmap {
    ListLink link;  // first member: a LvBitmap* and its link share an address
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool top_down = true;
    bool stock = false;
    LvDeviceContext* selected_in = nullptr;
    bool mapped = false;  // pixels from mmap, else from new[]
    // What its owner notes as it writes (lvWatchLitBlocks): the box around
    // the writes and, while complete, the blocks that hold all that is not
    // black.
    LvLitBlocks* blocks = nullptr;
    // Outside the list's box every pixel is black: true when made and after
    // a black fill of the whole bitmap while a list is lent; false once a
    // list is lent to a bitmap already selected, taken back or replaced, or
    // something is copied in while none is. Fills and copies then need not
    // look outside the box.
    bool black_outside = true;
    bool was_selected = false;
};

struct LvDeviceContext {
    ListLink link;  // first member, as above
    bool window_context = false;
    LvBitmap* bitmap = nullptr;  // memory contexts: never null
    HWND window = nullptr;       // window contexts
    LvFramebuffer* target = nullptr;
    LvPlaceFunction place = nullptr;
    // Window contexts: what was written since the window layer last took it.
    Area damage{0, 0, 0, 0};
    // Window contexts of a window that starts black: where, in window
    // coordinates, pixels other than black may be. Blits then write and
    // present only what can differ from what the window shows.
    bool tracks_lit = false;
    Area lit{0, 0, 0, 0};
    // SetBoundsRect's state: where GDI drew while accumulation was on.
    bool bounds_enabled = false;
    Area bounds{0, 0, 0, 0};
};

namespace {

// Bitmaps from this size up are mapped pages rather than heap memory.
constexpr std::int64_t kMappedBitmapBytes = 256 * 1024;

std::mutex gdi_mutex;
ListLink live_bitmaps;
ListLink live_contexts;
int live_count = 0;

// What a fresh memory device context holds: one black pixel that nothing
// can draw into, shared by all contexts and never deleted. Constant
// initialisation makes it usable from other files' static initialisers.
std::uint8_t stock_pixel[4] = {0, 0, 0, 0};
constinit LvBitmap stock_bitmap{ListLink{}, stock_pixel, 1, 1, 4, true, true, nullptr};

void linkInto(ListLink& list, ListLink& link)
{
    if (list.next == nullptr) {
        list.next = &list;
        list.previous = &list;
    }
    link.previous = &list;
    link.next = list.next;
    list.next->previous = &link;
    list.next = &link;
    ++live_count;
}

void unlink(ListLink& link)
{
    link.previous->next = link.next;
    link.next->previous = link.previous;
    link.previous = nullptr;
    link.next = nullptr;
    --live_count;
}

// The live object at handle, found by address without dereferencing handle.
ListLink* findLive(ListLink& list, const void* handle)
{
    if (handle == nullptr || list.next == nullptr) {
        return nullptr;
    }
    for (ListLink* link = list.next; link != &list; link = link->next) {
        if (static_cast<const void*>(link) == handle) {
            return link;
        }
    }
    return nullptr;
}

LvBitmap* findBitmap(const void* handle)
{
    if (handle == &stock_bitmap) {
        return &stock_bitmap;
    }
    return reinterpret_cast<LvBitmap*>(findLive(live_bitmaps, handle));
}

LvDeviceContext* findContext(const void* handle)
{
    return reinterpret_cast<LvDeviceContext*>(findLive(live_contexts, handle));
}

// A rectangle of pixels as the raster operations see it, at (left, top) in
// the coordinates of its context. Row y starts at pixels + (y - top) *
// stride; a bottom-up bitmap has a negative stride.
struct Plane {
    std::uint8_t* pixels = nullptr;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
    int bytes_per_pixel = 3;
    const LvPixelFormat* format = nullptr;
    bool writable = true;
    // A window framebuffer's: its memory and what is kept of it.
    std::uint8_t* memory = nullptr;
    LvLitPlaces* places = nullptr;

    std::uint8_t* at(std::int64_t x, std::int64_t y) const
    {
        return pixels + (y - top) * stride + (x - left) * bytes_per_pixel;
    }
};

bool planeOf(const LvDeviceContext& context, Plane& plane)
{
    if (!context.window_context) {
        const LvBitmap& bitmap = *context.bitmap;
        plane.pixels = bitmap.pixels;
        plane.width = bitmap.width;
        plane.height = bitmap.height;
        plane.stride = bitmap.stride;
        plane.bytes_per_pixel = 3;
        plane.writable = !bitmap.stock;
        if (!bitmap.top_down) {
            plane.pixels += static_cast<std::ptrdiff_t>(bitmap.height - 1) * bitmap.stride;
            plane.stride = -plane.stride;
        }
        return true;
    }
    const LvFramebuffer* target = context.target;
    if (target == nullptr || target->pixels == nullptr || target->width < 1 ||
        target->height < 1 ||
        (target->format != nullptr
             ? target->bytes_per_pixel != target->format->bytes_per_pixel
             : target->bytes_per_pixel != 3 && target->bytes_per_pixel != 4) ||
        target->stride < static_cast<std::int64_t>(target->width) * target->bytes_per_pixel) {
        return false;
    }
    plane.pixels = target->pixels;
    plane.left = target->left;
    plane.top = target->top;
    plane.width = target->width;
    plane.height = target->height;
    plane.stride = target->stride;
    plane.bytes_per_pixel = target->bytes_per_pixel;
    plane.format = target->format;
    plane.writable = true;
    plane.memory = target->pixels;
    plane.places = target->lit_places;
    return true;
}

std::int64_t larger(std::int64_t a, std::int64_t b) { return a > b ? a : b; }
std::int64_t smaller(std::int64_t a, std::int64_t b) { return a < b ? a : b; }

// A width or height below 0 counts from the other side, as on Windows.
Area normalised(int x, int y, int width, int height)
{
    Area area{x, y, static_cast<std::int64_t>(x) + width, static_cast<std::int64_t>(y) + height};
    if (width < 0) {
        area = Area{area.right, area.top, area.left, area.bottom};
    }
    if (height < 0) {
        area = Area{area.left, area.bottom, area.right, area.top};
    }
    return area;
}

Area clippedTo(const Area& area, const Plane& plane)
{
    return Area{larger(area.left, plane.left), larger(area.top, plane.top),
                smaller(area.right, std::int64_t{plane.left} + plane.width),
                smaller(area.bottom, std::int64_t{plane.top} + plane.height)};
}

Area intersection(const Area& a, const Area& b)
{
    return Area{larger(a.left, b.left), larger(a.top, b.top), smaller(a.right, b.right),
                smaller(a.bottom, b.bottom)};
}

Area boundingBox(const Area& a, const Area& b)
{
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return Area{smaller(a.left, b.left), smaller(a.top, b.top), larger(a.right, b.right),
                larger(a.bottom, b.bottom)};
}

bool covers(const Area& outer, const Area& inner)
{
    return inner.empty() || (outer.left <= inner.left && outer.top <= inner.top &&
                             outer.right >= inner.right && outer.bottom >= inner.bottom);
}

// A memory context whose bitmap is known black outside its drawn area.
bool knowsDrawn(const LvDeviceContext& context)
{
    return !context.window_context && context.bitmap->blocks != nullptr && context.bitmap->black_outside;
}

// Where the bitmap of such a context may not be black.
Area drawnArea(const LvBitmap& bitmap)
{
    const LvLitBlocks& list = *bitmap.blocks;
    return intersection(Area{list.box_left, list.box_top, list.box_right, list.box_bottom},
                        Area{0, 0, bitmap.width, bitmap.height});
}

// Win32's bounds: what the context's drawing touched while accumulation was on.
void accumulateBounds(LvDeviceContext& context, const Area& area)
{
    if (context.bounds_enabled) {
        context.bounds = boundingBox(context.bounds, area);
    }
}

// The blocks that hold every pixel of the context's bitmap that is not
// black, or null when only the drawn box is known.
const LvLitBlocks* knownBlocks(const LvDeviceContext& context)
{
    if (!knowsDrawn(context)) {
        return nullptr;  // a window context has no bitmap
    }
    const LvBitmap& bitmap = *context.bitmap;
    if (bitmap.blocks == nullptr || !bitmap.blocks->complete || !bitmap.top_down) {
        return nullptr;
    }
    return bitmap.blocks;
}

// Rough instruction counts of the two ways, as callgrind counts them on
// this code (in sixths): per pixel of the box, widening about one and a
// black fill of the area about half of that; per block, three rows of one
// shuffle each with the block's bookkeeping. Clearing the picture: memset
// per row of the box against three 9-byte clears a block. Only which is
// smaller matters.
constexpr std::int64_t kWidenPixelCost = 6;
constexpr std::int64_t kFillPixelCost = 3;
constexpr std::int64_t kBlockCost = 6 * 30;
constexpr std::int64_t kRowCost = 24;
constexpr std::int64_t kClearBlockCost = 10;

LvBlockWay block_way = LvBlockWay::by_cost;

bool blocksCheaperToClear(const Area& box, std::int64_t blocks)
{
    if (block_way != LvBlockWay::by_cost) {
        return block_way == LvBlockWay::blocks;
    }
    const std::int64_t rows = box.bottom - box.top;
    const std::int64_t row_bytes = (box.right - box.left) * 3;
    return blocks * kClearBlockCost < rows * (kRowCost + row_bytes / 32);
}

bool blocksCheaperToConvert(const Area& box, std::int64_t blocks)
{
    if (block_way != LvBlockWay::by_cost) {
        return block_way == LvBlockWay::blocks;
    }
    const std::int64_t pixels = (box.right - box.left) * (box.bottom - box.top);
    return blocks * kBlockCost + pixels * kFillPixelCost < pixels * kWidenPixelCost;
}

// The smallest area holding every pixel of area (in the plane's
// coordinates, inside it) that is not black.
Area litPart(const Plane& plane, const Area& area)
{
    Area lit{0, 0, 0, 0};
    const std::int64_t bytes = (area.right - area.left) * plane.bytes_per_pixel;
    for (std::int64_t row = area.top; row < area.bottom; ++row) {
        const std::uint8_t* start = plane.at(area.left, row);
        const std::int64_t first = lvFirstNonZero(start, bytes);
        if (first == bytes) {
            continue;
        }
        const std::int64_t last = lvLastNonZero(start + first, bytes - first) + first;
        const Area found{area.left + first / plane.bytes_per_pixel, row,
                         area.left + last / plane.bytes_per_pixel + 1, row + 1};
        lit = boundingBox(lit, found);
    }
    return lit;
}

RECT rectOf(const Area& area)
{
    return RECT{static_cast<LONG>(area.left), static_cast<LONG>(area.top), static_cast<LONG>(area.right),
                static_cast<LONG>(area.bottom)};
}

// Lets the window layer move its framebuffer over the area about to be
// written. Runs under the lock: it must not call back into GDI.
void placeFor(LvDeviceContext& context, const Area& area)
{
    if (!context.window_context || context.place == nullptr || area.empty()) {
        return;
    }
    // No window reaches this far; the bounds keep every value an int.
    constexpr std::int64_t kFar = std::int64_t{1} << 29;
    const std::int64_t left = larger(area.left, -kFar);
    const std::int64_t top = larger(area.top, -kFar);
    const std::int64_t right = smaller(area.right, kFar);
    const std::int64_t bottom = smaller(area.bottom, kFar);
    if (left < right && top < bottom) {
        RECT unsent = context.damage.empty() ? RECT{0, 0, 0, 0} : rectOf(context.damage);
        context.place(context.window, static_cast<int>(left), static_cast<int>(top),
                      static_cast<int>(right - left), static_cast<int>(bottom - top), &unsent);
        context.damage = Area{unsent.left, unsent.top, unsent.right, unsent.bottom};
        if (context.damage.empty()) {
            context.damage = Area{0, 0, 0, 0};
        }
    }
}

// Copies area (in to's coordinates) from the pixels of from shifted by
// (shift_x, shift_y), converting between layouts.
void copyArea(const Plane& to, const Plane& from, const Area& area, std::int64_t shift_x,
              std::int64_t shift_y)
{
    // Rows in an order that survives an overlapping copy within one bitmap.
    const std::int64_t pixels = area.right - area.left;
    const bool upward = from.pixels == to.pixels && shift_y > 0;
    // The picture into a 32-bit window, every frame: the whole box in one
    // call (different layouts: never the same pixels).
    if (from.bytes_per_pixel == 3 && from.format == nullptr && to.bytes_per_pixel == 4 &&
        (to.format == nullptr || to.format->whole_bytes)) {
        const std::uint8_t* spread = to.format != nullptr ? to.format->spread : kLvSpreadBgrx;
        const std::uint32_t black = to.format != nullptr ? to.format->black : 0;
        if (lvSpreadRows(to.at(area.left, area.top), to.stride, from.at(area.left - shift_x, area.top - shift_y),
                         from.stride, pixels, area.bottom - area.top, spread, black)) {
            return;
        }
    }
    if (to.format != from.format) {
        // Into a display's own layout: never the same pixels as the source.
        for (std::int64_t row = area.top; row < area.bottom; ++row) {
            lvConvertPixelRow(to.at(area.left, row), *to.format,
                              from.at(area.left - shift_x, row - shift_y), from.bytes_per_pixel,
                              pixels);
        }
    } else {
        for (std::int64_t i = 0; i < area.bottom - area.top; ++i) {
            const std::int64_t row = upward ? area.bottom - 1 - i : area.top + i;
            lvCopyPixelRow(to.at(area.left, row), to.bytes_per_pixel,
                           from.at(area.left - shift_x, row - shift_y), from.bytes_per_pixel,
                           pixels);
        }
    }
}

// Writes area (in to's coordinates) as copyArea does. From a bitmap whose
// pixels outside the listed blocks are black, into 4-byte pixels: where
// the framebuffer's memory is known black but for the places the last
// frame left lit, those places are blackened and only the blocks written
// (or the box widened, when that costs less); else the area is filled
// black and the blocks written, or the box widened, whichever costs less.
void writePicture(const Plane& to, const Plane& from, const Area& area, std::int64_t shift_x, std::int64_t shift_y,
                  const LvLitBlocks* blocks)
{
    LvLitPlaces* places = to.places;
    if (blocks == nullptr || from.bytes_per_pixel != 3 || from.format != nullptr || from.stride <= 0 ||
        to.bytes_per_pixel != 4 || (to.format != nullptr && !to.format->whole_bytes)) {
        if (places != nullptr) {
            places->known = false;
        }
        copyArea(to, from, area, shift_x, shift_y);
        return;
    }
    const std::uint32_t black = to.format != nullptr ? to.format->black : 0;
    const std::uint8_t* spread = to.format != nullptr ? to.format->spread : kLvSpreadBgrx;
    LvBlockTarget target{to.at(area.left, area.top), to.stride,
                         static_cast<int>(area.left - shift_x - from.left),
                         static_cast<int>(area.top - shift_y - from.top),
                         static_cast<int>(area.right - shift_x - from.left),
                         static_cast<int>(area.bottom - shift_y - from.top)};
    const std::int64_t pixels = (area.right - area.left) * (area.bottom - area.top);
    if (places != nullptr && to.stride > 0 && to.stride < (std::int64_t{1} << 30)) {
        if (!places->known) {
            // Once: the whole memory black, so that from now on only what
            // was lit needs blackening.
            places->count = 0;
            places->known = true;
            if (black == 0) {
                std::memset(to.memory, 0, places->bytes);
            } else {
                for (std::size_t at = 0; at + 4 <= places->bytes; at += 4) {
                    std::memcpy(to.memory + at, &black, 4);
                }
            }
        }
        lvBlackenPlaces(to.memory, *places, black);
        target.places = places;
        target.base = to.memory;
        if (block_way == LvBlockWay::blocks ||
            (block_way == LvBlockWay::by_cost && blocks->count * kBlockCost < pixels * kWidenPixelCost)) {
            lvSpreadBlocks(target, from.pixels, from.stride, from.width, from.height, blocks->centres, blocks->count,
                           spread, black);
        } else {
            copyArea(to, from, area, shift_x, shift_y);
            lvNoteBlockPlaces(target, from.width, from.height, blocks->centres, blocks->count);
        }
        return;
    }
    if (places != nullptr) {
        places->known = false;
    }
    if (!blocksCheaperToConvert(area, blocks->count)) {
        copyArea(to, from, area, shift_x, shift_y);
        return;
    }
    for (std::int64_t row = area.top; row < area.bottom; ++row) {
        if (to.format != nullptr) {
            lvFillBlackRow(to.at(area.left, row), *to.format, area.right - area.left);
        } else {
            std::memset(to.at(area.left, row), 0, static_cast<std::size_t>((area.right - area.left) * 4));
        }
    }
    lvSpreadBlocks(target, from.pixels, from.stride, from.width, from.height, blocks->centres, blocks->count, spread,
                   black);
}

}  // namespace

void lvSetBlockWay(LvBlockWay way)
{
    std::lock_guard<std::mutex> lock(gdi_mutex);
    block_way = way;
}

int lvGdiObjectCount()
{
    std::lock_guard<std::mutex> lock(gdi_mutex);
    return live_count;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset)
{
    if (bits != nullptr) {
        *bits = nullptr;
    }
    if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr || offset != 0) {
        return nullptr;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize != 40 || header.biPlanes != 1 || header.biBitCount != 24 ||
        header.biCompression != BI_RGB || header.biWidth < 1 || header.biHeight == 0 ||
        header.biHeight == INT32_MIN) {
        return nullptr;
    }
    const std::int64_t width = header.biWidth;
    const std::int64_t height = header.biHeight < 0 ? -std::int64_t{header.biHeight}
                                                     : std::int64_t{header.biHeight};
    const std::int64_t stride = 3 * width + width % 4;
    const std::int64_t size = stride * height;
    if (size > INT32_MAX) {
        return nullptr;
    }

    LvBitmap* bitmap = new (std::nothrow) LvBitmap;
    if (bitmap == nullptr) {
        return nullptr;
    }
    // A large picture gets fresh zero pages of its own: they take no memory
    // until something is drawn on them.
    if (size >= kMappedBitmapBytes) {
        void* pages = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        bitmap->pixels = pages == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(pages);
        bitmap->mapped = bitmap->pixels != nullptr;
    } else {
        bitmap->pixels = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]();
    }
    if (bitmap->pixels == nullptr) {
        delete bitmap;
        return nullptr;
    }
    bitmap->width = static_cast<int>(width);
    bitmap->height = static_cast<int>(height);
    bitmap->stride = static_cast<int>(stride);
    bitmap->top_down = header.biHeight < 0;
    {
        std::lock_guard<std::mutex> lock(gdi_mutex);
        linkInto(live_bitmaps, bitmap->link);
    }
    if (bits != nullptr) {
        *bits = bitmap->pixels;
    }
    return bitmap;
}

HDC CreateCompatibleDC(HDC dc)
{
    std::lock_guard<std::mutex> lock(gdi_mutex);
    if (dc != nullptr && findContext(dc) == nullptr) {
        return nullptr;
    }
    LvDeviceContext* context = new (std::nothrow) LvDeviceContext;
    if (context == nullptr) {
        return nullptr;
    }
    context->bitmap = &stock_bitmap;
    linkInto(live_contexts, context->link);
    return context;
}

HDC lvCreateWindowDC(HWND window, LvFramebuffer* target, LvPlaceFunction place, bool starts_black)
{
    LvDeviceContext* context = new (std::nothrow) LvDeviceContext;
    if (context == nullptr) {
        return nullptr;
    }
    context->window_context = true;
    context->window = window;
    context->target = target;
    context->place = place;
    context->tracks_lit = starts_black;
    std::lock_guard<std::mutex> lock(gdi_mutex);
    linkInto(live_contexts, context->link);
    return context;
}

void lvDeleteWindowDC(HDC dc)
{
    std::lock_guard<std::mutex> lock(gdi_mutex);
    LvDeviceContext* context = findContext(dc);
    if (context == nullptr || !context->window_context) {
        return;
    }
    unlink(context->link);
    delete context;
}

bool lvTakeWindowDCUpdate(HDC dc, LvWindowUpdate* update)
{
    std::lock_guard<std::mutex> lock(gdi_mutex);
    LvDeviceContext* context = findContext(dc);
    if (context == nullptr || !context->window_context || update == nullptr || context->damage.empty()) {
        return false;
    }
    update->damage = rectOf(context->damage);
    update->lit = rectOf(context->lit);
    update->lit_known = context->tracks_lit;
    context->damage = Area{0, 0, 0, 0};
    return true;
}

// Returns the bitmap selected before, or null when the object cannot be
// selected: not a bitmap, or a bitmap selected into another context.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    std::lock_guard<std::mutex> lock(gdi_mutex);
    LvDeviceContext* context = findContext(dc);
    LvBitmap* bitmap = findBitmap(object);
    if (context == nullptr || context->window_context || bitmap == nullptr) {
        return nullptr;
    }
    if (!bitmap->stock && bitmap->selected_in != nullptr && bitmap->selected_in != context) {
        return nullptr;
    }
    LvBitmap* previous = context->bitmap;
    previous->selected_in = nullptr;
    context->bitmap = bitmap;
    if (!bitmap->stock) {
        bitmap->selected_in = context;
        bitmap->was_selected = true;
    }
    return previous;
}

BOOL DeleteDC(HDC dc)
{
    std::lock_guard<std::mutex> lock(gdi_mutex);
    LvDeviceContext* context = findContext(dc);
    if (context == nullptr || context->window_context) {
        return FALSE;
    }
    context->bitmap->selected_in = nullptr;
    unlink(context->link);
    delete context;
    return TRUE;
}

// A bitmap still selected into a context is refused and stays intact; the
// default bitmap is never deleted.
BOOL DeleteObject(HGDIOBJ object)
{
    std::lock_guard<std::mutex> lock(gdi_mutex);
    LvBitmap* bitmap = findBitmap(object);
    if (bitmap == nullptr) {
        return FALSE;
    }
    if (bitmap->stock) {
        return TRUE;
    }
    if (bitmap->selected_in != nullptr) {
        return FALSE;
    }
    unlink(bitmap->link);
    if (bitmap->mapped) {
        munmap(bitmap->pixels, static_cast<std::size_t>(bitmap->stride) * bitmap->height);
    } else {
        delete[] bitmap->pixels;
    }
    delete bitmap;
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    if (rop != BLACKNESS) {
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(gdi_mutex);
    LvDeviceContext* context = findContext(dc);
    if (context != nullptr) {
        placeFor(*context, normalised(x, y, width, height));
        if (context->window_context) {
            accumulateBounds(*context, normalised(x, y, width, height));
        }
    }
    Plane plane;
    if (context == nullptr || !planeOf(*context, plane)) {
        return FALSE;
    }
    const Area area = clippedTo(normalised(x, y, width, height), plane);
    if (area.empty() || !plane.writable) {
        return TRUE;
    }
    if (!context->window_context) {
        accumulateBounds(*context, area);
        LvBitmap& bitmap = *context->bitmap;
        if (knowsDrawn(*context)) {
            // Only what was drawn since the bitmap was last all black.
            const Area drawn = drawnArea(bitmap);
            const Area fill = intersection(area, drawn);
            const LvLitBlocks* blocks = knownBlocks(*context);
            if (blocks != nullptr && covers(area, drawn) && blocksCheaperToClear(fill, blocks->count)) {
                lvClearBlocks(bitmap.pixels, bitmap.stride, bitmap.width, bitmap.height, blocks->centres,
                              blocks->count);
            } else if (!fill.empty()) {
                const auto row_bytes = static_cast<std::size_t>((fill.right - fill.left) * 3);
                for (std::int64_t row = fill.top; row < fill.bottom; ++row) {
                    std::memset(plane.at(fill.left, row), 0, row_bytes);
                }
            }
            if (covers(area, drawn)) {
                bitmap.blocks->reset();
            }
        } else {
            const auto row_bytes = static_cast<std::size_t>((area.right - area.left) * 3);
            for (std::int64_t row = area.top; row < area.bottom; ++row) {
                std::memset(plane.at(area.left, row), 0, row_bytes);
            }
            if (bitmap.blocks != nullptr && covers(area, Area{0, 0, plane.width, plane.height})) {
                bitmap.black_outside = true;
                bitmap.blocks->reset();
            }
        }
        return TRUE;
    }
    const std::size_t row_bytes =
        static_cast<std::size_t>((area.right - area.left) * plane.bytes_per_pixel);
    if (plane.format != nullptr) {
        for (std::int64_t row = area.top; row < area.bottom; ++row) {
            lvFillBlackRow(plane.at(area.left, row), *plane.format, area.right - area.left);
        }
    } else {
        for (std::int64_t row = area.top; row < area.bottom; ++row) {
            std::memset(plane.at(area.left, row), 0, row_bytes);
        }
    }
    if (context->tracks_lit && covers(area, context->lit)) {
        context->lit = Area{0, 0, 0, 0};
    }
    context->damage = boundingBox(context->damage, area);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x,
            int source_y, DWORD rop)
{
    if (rop != SRCCOPY) {
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(gdi_mutex);
    LvDeviceContext* to_context = findContext(dest);
    LvDeviceContext* from_context = findContext(source);
    if (to_context == nullptr || from_context == nullptr) {
        return FALSE;
    }
    const Area wanted = normalised(x, y, width, height);
    const std::int64_t shift_x = static_cast<std::int64_t>(x) - source_x;
    const std::int64_t shift_y = static_cast<std::int64_t>(y) - source_y;
    Plane to;
    Plane from;
    if (to_context->window_context && planeOf(*from_context, from)) {
        // The window's own extent is the window layer's: only the source
        // bounds what is drawn.
        accumulateBounds(*to_context, intersection(wanted, Area{from.left + shift_x, from.top + shift_y,
                                                                from.left + from.width + shift_x,
                                                                from.top + from.height + shift_y}));
    }
    // From a bitmap whose writes are reported into a window that started
    // black, what changes is known before the window layer places its
    // framebuffer: it need only cover that, not the whole picture.
    const bool place_changed = to_context->window_context && to_context->tracks_lit &&
                               to_context->place != nullptr && knowsDrawn(*from_context);
    if (place_changed) {
        if (!planeOf(*from_context, from)) {
            return FALSE;
        }
        Area area = wanted;
        area.left = larger(area.left, from.left + shift_x);
        area.top = larger(area.top, from.top + shift_y);
        area.right = smaller(area.right, from.left + from.width + shift_x);
        area.bottom = smaller(area.bottom, from.top + from.height + shift_y);
        if (area.empty()) {
            return TRUE;
        }
        Area lit = drawnArea(*from_context->bitmap);
        lit = intersection(Area{lit.left + shift_x, lit.top + shift_y, lit.right + shift_x,
                                lit.bottom + shift_y},
                           area);
        const Area changed = boundingBox(intersection(to_context->lit, area), lit);
        to_context->lit = covers(area, to_context->lit) ? lit : boundingBox(to_context->lit, lit);
        if (changed.empty()) {
            return TRUE;
        }
        placeFor(*to_context, changed);
        if (!planeOf(*to_context, to)) {
            return FALSE;
        }
        if (from.format != nullptr && from.format != to.format) {
            return FALSE;
        }
        area = clippedTo(changed, to);
        if (area.empty()) {
            return TRUE;
        }
        writePicture(to, from, area, shift_x, shift_y, knownBlocks(*from_context));
        to_context->damage = boundingBox(to_context->damage, area);
        return TRUE;
    }
    if (to_context != from_context) {
        placeFor(*to_context, wanted);
    }
    if (!planeOf(*to_context, to) || !planeOf(*from_context, from)) {
        return FALSE;
    }
    if (from.format != nullptr && from.format != to.format) {
        return FALSE;
    }
    // The destination area, clipped to the destination and to the source
    // shifted onto it.
    Area area = clippedTo(wanted, to);
    area.left = larger(area.left, from.left + shift_x);
    area.top = larger(area.top, from.top + shift_y);
    area.right = smaller(area.right, from.left + from.width + shift_x);
    area.bottom = smaller(area.bottom, from.top + from.height + shift_y);
    if (area.empty() || !to.writable) {
        return TRUE;
    }
    if (!to_context->window_context) {
        accumulateBounds(*to_context, area);
    }
    if (to_context->tracks_lit) {
        // Outside what was lit and what will be, source and window are both
        // black: the picture moves a few pixels a frame, while its black
        // margin is most of it.
        Area source_area = area;
        source_area.left -= shift_x;
        source_area.right -= shift_x;
        source_area.top -= shift_y;
        source_area.bottom -= shift_y;
        // A bitmap whose writes are reported need not be searched.
        Area lit = knowsDrawn(*from_context) ? intersection(source_area, drawnArea(*from_context->bitmap))
                                             : litPart(from, source_area);
        if (!lit.empty()) {
            lit = Area{lit.left + shift_x, lit.top + shift_y, lit.right + shift_x, lit.bottom + shift_y};
        }
        const Area changed = boundingBox(intersection(to_context->lit, area), lit);
        to_context->lit = covers(area, to_context->lit) ? lit : boundingBox(to_context->lit, lit);
        area = changed;
        if (area.empty()) {
            return TRUE;
        }
    }

    if (!to_context->window_context) {
        LvBitmap& bitmap = *to_context->bitmap;
        if (bitmap.blocks != nullptr) {
            // What lands there is no listed block.
            bitmap.blocks->addToBox(static_cast<std::int32_t>(area.left), static_cast<std::int32_t>(area.top),
                                    static_cast<std::int32_t>(area.right), static_cast<std::int32_t>(area.bottom));
            bitmap.blocks->complete = false;
        } else {
            bitmap.black_outside = false;
        }
    }

    writePicture(to, from, area, shift_x, shift_y, from_context == to_context ? nullptr : knownBlocks(*from_context));
    if (to_context->window_context) {
        to_context->damage = boundingBox(to_context->damage, area);
    }
    return TRUE;
}

BOOL lvWatchLitBlocks(HBITMAP handle, LvLitBlocks* blocks)
{
    std::lock_guard<std::mutex> lock(gdi_mutex);
    LvBitmap* bitmap = findBitmap(handle);
    if (bitmap == nullptr || bitmap->stock) {
        return FALSE;
    }
    // Writes from before a list was lent to a bitmap in use, or once it is
    // taken back or another takes its place, went unnoted: only the next
    // black fill of the whole bitmap is sure again.
    if (blocks != bitmap->blocks && (bitmap->blocks != nullptr || bitmap->was_selected)) {
        bitmap->black_outside = false;
    }
    bitmap->blocks = blocks;
    return TRUE;
}

UINT SetBoundsRect(HDC dc, const RECT* rect, UINT flags)
{
    std::lock_guard<std::mutex> lock(gdi_mutex);
    LvDeviceContext* context = findContext(dc);
    if (context == nullptr) {
        return 0;
    }
    const UINT previous = (context->bounds_enabled ? DCB_ENABLE : DCB_DISABLE) |
                          (context->bounds.empty() ? DCB_RESET : DCB_SET);
    if ((flags & DCB_RESET) != 0) {
        context->bounds = Area{0, 0, 0, 0};
    }
    if ((flags & DCB_ACCUMULATE) != 0 && rect != nullptr) {
        context->bounds = boundingBox(context->bounds, Area{rect->left, rect->top, rect->right, rect->bottom});
    }
    if ((flags & DCB_DISABLE) != 0) {
        context->bounds_enabled = false;
    } else if ((flags & DCB_ENABLE) != 0) {
        context->bounds_enabled = true;
    }
    return previous;
}

UINT GetBoundsRect(HDC dc, RECT* rect, UINT flags)
{
    std::lock_guard<std::mutex> lock(gdi_mutex);
    LvDeviceContext* context = findContext(dc);
    if (context == nullptr) {
        return 0;
    }
    const UINT state = (context->bounds_enabled ? DCB_ENABLE : DCB_DISABLE) |
                       (context->bounds.empty() ? DCB_RESET : DCB_SET);
    if (rect != nullptr) {
        *rect = context->bounds.empty() ? RECT{0, 0, 0, 0} : rectOf(context->bounds);
    }
    if ((flags & DCB_RESET) != 0) {
        context->bounds = Area{0, 0, 0, 0};
    }
    return state;
}
