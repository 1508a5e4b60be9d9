/* Replaces the monitors of the X display in DISPLAY by the rectangles given
 * as WxH+X+Y (RandR 1.5; Xinerama clients see them too), and keeps them
 * after it exits. Built and run by the multi-monitor test on the Linux host.
 * Usage: set_monitors WxH+X+Y... */
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "set_monitors: no display\n");
        return 1;
    }
    Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    if (resources == NULL || resources->noutput < 1) {
        fprintf(stderr, "set_monitors: the display has no RandR outputs\n");
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        int width = 0, height = 0, x = 0, y = 0;
        if (sscanf(argv[i], "%dx%d+%d+%d", &width, &height, &x, &y) != 4 || width < 1 || height < 1) {
            fprintf(stderr, "set_monitors: %s is not WxH+X+Y\n", argv[i]);
            return 2;
        }
        /* The first takes the screen's output, which replaces the monitor
         * the server made for it. */
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display, i == 1 ? 1 : 0);
        char name[32];
        snprintf(name, sizeof name, "TEST-%d", i);
        monitor->name = XInternAtom(display, name, False);
        monitor->primary = i == 1;
        monitor->x = x;
        monitor->y = y;
        monitor->width = width;
        monitor->height = height;
        monitor->mwidth = width / 4;
        monitor->mheight = height / 4;
        if (i == 1) monitor->outputs[0] = resources->outputs[0];
        XRRSetMonitor(display, root, monitor);
        XRRFreeMonitors(monitor);
    }
    /* Monitors belong to the client that made them unless it is kept. */
    XSetCloseDownMode(display, RetainPermanent);
    XCloseDisplay(display);
    return 0;
}
