// Preloaded under Wine, which maps its windows through Xlib: it ends the
// Windows program at its first window map request (see end_at_first_map.h).
#include "end_at_first_map.h"

#include <X11/Xlib.h>

#include <dlfcn.h>

namespace {

using MapWindow = int (*)(Display*, Window);

int EndOrMap(const char* name, Display* display, Window window)
{
    if (IsMeasuredProcess()) {
        WriteStatus();
        XFlush(display);
        std::fflush(nullptr);
        _exit(0);
    }
    return reinterpret_cast<MapWindow>(dlsym(RTLD_NEXT, name))(display, window);
}

}  // namespace

extern "C" int XMapWindow(Display* display, Window window)
{
    return EndOrMap("XMapWindow", display, window);
}

extern "C" int XMapRaised(Display* display, Window window)
{
    return EndOrMap("XMapRaised", display, window);
}
