/* Asks a window to close as a window manager's close box does (WM_DELETE_WINDOW). */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>

/* Sends one client message to the window named by its argument and exits 0 without waiting for it
   to close. */
int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: x11close WINDOW-ID\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "x11close: cannot open display\n");
        return 2;
    }
    /* Base 0 accepts hexadecimal or decimal: 0x20 and 32 name the same window. */
    Window w = (Window)strtoul(argv[1], NULL, 0);
    XEvent ev = {0};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    /* With an empty event mask, the event goes to the client that created the window. */
    XSendEvent(d, w, False, NoEventMask, &ev);
    XFlush(d);
    XCloseDisplay(d);
    return 0;
}
