// Preloaded into a Qt program under measurement: it ends the program at its
// first window map request (see end_at_first_map.h).
#include "end_at_first_map.h"

#include <xcb/xcb.h>

#include <dlfcn.h>

extern "C" xcb_void_cookie_t xcb_map_window(xcb_connection_t* connection, xcb_window_t window)
{
    if (IsMeasuredProcess()) {
        WriteStatus();
        xcb_flush(connection);
        std::fflush(nullptr);
        _exit(0);
    }
    using MapWindow = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t);
    static const auto real = reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, "xcb_map_window"));
    return real(connection, window);
}
