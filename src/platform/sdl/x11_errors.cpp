// The X error filter and the watch on the window: errors naming a lost window are dropped.
#include "platform/sdl/x11_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

static XErrorHandler previousHandler = nullptr;
static bool installed = false;
static ::Window watched = 0;  // the X window behind the SDL window, 0 before it is watched
static bool lost = false;
static bool lossTaken = false;

static int filterError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    bool namesWatched = watched != 0 && error->resourceid == watched;
    if (namesWatched && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        lost = true;  // no window of ours is ever bad but one that is gone
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

void installX11ErrorFilter()
{
    if (installed) return;
    previousHandler = XSetErrorHandler(filterError);
    installed = true;
}

// Raw X events are only looked at here: the window's DestroyNotify marks it lost.
static int watchEvents(void*, SDL_Event* event)
{
    if (event->type != SDL_SYSWMEVENT) return 1;
    const SDL_SysWMmsg* message = event->syswm.msg;
    if (message != nullptr && message->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = message->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == watched && watched != 0) lost = true;
    }
    return 0;
}

void x11WatchWindow(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    watched = info.info.x11.window;
    lost = false;
    lossTaken = false;
    SDL_SetEventFilter(watchEvents, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool x11WindowLost() { return lost; }

bool x11TakeWindowLoss()
{
    if (!lost || lossTaken) return false;
    lossTaken = true;
    return true;
}
