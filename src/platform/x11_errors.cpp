// The X error filter: late BadWindow answers to sent events are dropped, the rest passed on.
#include "platform/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

static XErrorHandler previousHandler = nullptr;
static bool installed = false;

static int filterError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

void installX11ErrorFilter()
{
    if (installed) return;
    previousHandler = XSetErrorHandler(filterError);
    installed = true;
}
