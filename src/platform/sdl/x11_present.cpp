// Double-buffered presents through MIT-SHM images on a connection of their own.
#include "platform/sdl/x11_present.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <new>

#include "platform/sdl/x11_errors.h"
#include "platform/picture_scale.h"

struct X11Presenter {
    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    int width = 0;  // the images: the picture that the program draws
    int height = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    PictureFit fit;  // where the picture goes in the window
    // A window larger than the picture: each image is put into this pixmap, which the server
    // then draws into the window through a 1/scale transform with nearest sampling (RENDER).
    Pixmap pixmap = 0;
    Picture source = 0;
    Picture target = 0;
    int completionEvent = 0;
    XImage* images[2] = {};
    XShmSegmentInfo segments[2] = {};
    bool attached[2] = {};
    bool sent[2] = {};  // the server may still be reading the image
    int drawing = 0;    // the image the program draws into
};

// Takes completion events until the server has finished with the given image. An image sent
// to a window that another client destroyed gets an error instead, which the filter takes as
// the window's loss (x11_errors.h): then no image is read any more.
static void waitForImage(X11Presenter* presenter, int image)
{
    while (presenter->sent[image]) {
        if (x11WindowLost()) {
            presenter->sent[0] = presenter->sent[1] = false;
            return;
        }
        if (XPending(presenter->display) == 0) {  // reads what came, errors included
            pollfd ready = {ConnectionNumber(presenter->display), POLLIN, 0};
            poll(&ready, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(presenter->display, &event);
        if (event.type != presenter->completionEvent) continue;
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(event);
        for (int k = 0; k < 2; ++k) {
            if (done.shmseg == presenter->segments[k].shmseg) presenter->sent[k] = false;
        }
    }
}

static bool attachRefused = false;

static int refuseAttach(Display*, XErrorEvent*)
{
    attachRefused = true;
    return 0;
}

// One shared-memory image of the window's visual; false when it cannot be made.
static bool makeImage(X11Presenter* presenter, const XWindowAttributes& attributes, int k)
{
    XShmSegmentInfo& segment = presenter->segments[k];
    XImage* image = XShmCreateImage(presenter->display, attributes.visual, static_cast<unsigned>(attributes.depth),
                                    ZPixmap, nullptr, &segment, static_cast<unsigned>(presenter->width),
                                    static_cast<unsigned>(presenter->height));
    if (image == nullptr) return false;
    presenter->images[k] = image;
    // Our words are 0xAARRGGBB: the image must hold them as they are.
    if (image->bits_per_pixel != 32 || image->red_mask != 0xFF0000 || image->green_mask != 0xFF00 ||
        image->blue_mask != 0xFF || image->byte_order != LSBFirst || image->bytes_per_line % 4 != 0) {
        return false;
    }
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * presenter->height,
                           IPC_CREAT | 0600);
    if (segment.shmid < 0) return false;
    void* memory = shmat(segment.shmid, nullptr, 0);
    shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both sides have let go
    if (memory == reinterpret_cast<void*>(-1)) return false;
    segment.shmaddr = image->data = static_cast<char*>(memory);
    segment.readOnly = False;
    // A server that cannot reach our memory (on another machine) answers with an error,
    // which is caught here rather than ending the program.
    attachRefused = false;
    XErrorHandler previous = XSetErrorHandler(refuseAttach);
    bool attached = XShmAttach(presenter->display, &segment) != 0;
    XSync(presenter->display, False);
    XSetErrorHandler(previous);
    presenter->attached[k] = attached && !attachRefused;
    return presenter->attached[k];
}

// The server's enlargement, for a window larger than the picture: a pixmap of the picture's
// size, drawn into the window scaled by fit.scale with nearest sampling. False without RENDER.
static bool openEnlargement(X11Presenter* presenter, const XWindowAttributes& attributes)
{
    Display* display = presenter->display;
    presenter->windowWidth = attributes.width;
    presenter->windowHeight = attributes.height;
    presenter->fit = fitPicture(presenter->width, presenter->height, attributes.width, attributes.height);
    int events = 0, errors = 0;
    if (!XRenderQueryExtension(display, &events, &errors)) return false;
    XRenderPictFormat* format = XRenderFindVisualFormat(display, attributes.visual);
    if (format == nullptr) return false;
    presenter->pixmap = XCreatePixmap(display, presenter->window, static_cast<unsigned>(presenter->width),
                                      static_cast<unsigned>(presenter->height), static_cast<unsigned>(attributes.depth));
    presenter->source = XRenderCreatePicture(display, presenter->pixmap, format, 0, nullptr);
    presenter->target = XRenderCreatePicture(display, presenter->window, format, 0, nullptr);
    XFixed step = XDoubleToFixed(1.0 / presenter->fit.scale);  // rounded down: stays inside each block
    XTransform transform = {{{step, 0, 0}, {0, step, 0}, {0, 0, XDoubleToFixed(1.0)}}};
    XRenderSetPictureTransform(display, presenter->source, &transform);
    XRenderSetPictureFilter(display, presenter->source, FilterNearest, nullptr, 0);
    return true;
}

// The window around the enlarged picture, in black.
static void fillBorders(X11Presenter* presenter)
{
    const PictureFit& fit = presenter->fit;
    int right = fit.x + presenter->width * fit.scale;
    int bottom = fit.y + presenter->height * fit.scale;
    XRectangle borders[4] = {
        {0, 0, static_cast<unsigned short>(presenter->windowWidth), static_cast<unsigned short>(fit.y)},
        {0, static_cast<short>(bottom), static_cast<unsigned short>(presenter->windowWidth),
         static_cast<unsigned short>(std::max(0, presenter->windowHeight - bottom))},
        {0, 0, static_cast<unsigned short>(fit.x), static_cast<unsigned short>(presenter->windowHeight)},
        {static_cast<short>(right), 0, static_cast<unsigned short>(std::max(0, presenter->windowWidth - right)),
         static_cast<unsigned short>(presenter->windowHeight)},
    };
    XFillRectangles(presenter->display, presenter->window, presenter->gc, borders, 4);
}

X11Presenter* x11OpenPresenter(SDL_Window* window, int width, int height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto* presenter = new (std::nothrow) X11Presenter;
    if (presenter == nullptr) return nullptr;
    presenter->window = info.info.x11.window;
    presenter->width = width;
    presenter->height = height;
    presenter->display = XOpenDisplay(DisplayString(info.info.x11.display));
    XWindowAttributes attributes;
    bool made = presenter->display != nullptr && XShmQueryExtension(presenter->display) &&
                XGetWindowAttributes(presenter->display, presenter->window, &attributes) != 0 &&
                ((attributes.width == width && attributes.height == height) || openEnlargement(presenter, attributes)) &&
                makeImage(presenter, attributes, 0) && makeImage(presenter, attributes, 1);
    if (made) {
        presenter->completionEvent = XShmGetEventBase(presenter->display) + ShmCompletion;
        presenter->gc = XCreateGC(presenter->display, presenter->window, 0, nullptr);
    }
    if (made && presenter->pixmap != 0) {  // black until the first present, around the picture ever after
        XSetForeground(presenter->display, presenter->gc, BlackPixel(presenter->display, DefaultScreen(presenter->display)));
        XFillRectangle(presenter->display, presenter->pixmap, presenter->gc, 0, 0, static_cast<unsigned>(width),
                       static_cast<unsigned>(height));
        fillBorders(presenter);
    }
    if (made) XSync(presenter->display, False);
    if (!made || presenter->gc == nullptr) {
        x11ClosePresenter(presenter);
        return nullptr;
    }
    return presenter;
}

std::uint32_t* x11DrawingImage(X11Presenter* presenter, int* pitch)
{
    waitForImage(presenter, presenter->drawing);
    XImage* image = presenter->images[presenter->drawing];
    *pitch = image->bytes_per_line;
    return reinterpret_cast<std::uint32_t*>(image->data);
}

// The last picture put into the pixmap, enlarged into the window by the server.
static void drawEnlarged(X11Presenter* presenter)
{
    const PictureFit& fit = presenter->fit;
    XRenderComposite(presenter->display, PictOpSrc, presenter->source, None, presenter->target, 0, 0, 0, 0, fit.x, fit.y,
                     static_cast<unsigned>(presenter->width * fit.scale), static_cast<unsigned>(presenter->height * fit.scale));
}

// Sends one image to the window, or into the pixmap that the server enlarges into the window,
// and asks for word when the server has finished reading it.
static void sendImage(X11Presenter* presenter, int k)
{
    Drawable drawable = presenter->pixmap != 0 ? presenter->pixmap : presenter->window;
    XShmPutImage(presenter->display, drawable, presenter->gc, presenter->images[k], 0, 0, 0, 0,
                 static_cast<unsigned>(presenter->width), static_cast<unsigned>(presenter->height), True);
    if (presenter->pixmap != 0) drawEnlarged(presenter);
    XFlush(presenter->display);
    presenter->sent[k] = true;
}

void x11PresentImage(X11Presenter* presenter)
{
    sendImage(presenter, presenter->drawing);
    presenter->drawing ^= 1;
}

void x11RepaintImage(X11Presenter* presenter)
{
    if (presenter->pixmap != 0) {  // the pixmap holds the last picture
        fillBorders(presenter);
        drawEnlarged(presenter);
        XFlush(presenter->display);
        return;
    }
    int shown = presenter->drawing ^ 1;
    if (!presenter->sent[shown]) sendImage(presenter, shown);
}

void x11ClosePresenter(X11Presenter* presenter)
{
    if (presenter == nullptr) return;
    if (presenter->display != nullptr) {
        XSync(presenter->display, False);
        for (int k = 0; k < 2; ++k) {
            XShmSegmentInfo& segment = presenter->segments[k];
            if (presenter->attached[k]) {
                XShmDetach(presenter->display, &segment);
                XSync(presenter->display, False);
            }
            if (segment.shmaddr != nullptr) shmdt(segment.shmaddr);
            if (presenter->images[k] != nullptr) {
                presenter->images[k]->data = nullptr;  // the segment, not Xlib's to free
                XDestroyImage(presenter->images[k]);
            }
        }
        if (presenter->source != 0) XRenderFreePicture(presenter->display, presenter->source);
        if (presenter->target != 0) XRenderFreePicture(presenter->display, presenter->target);
        if (presenter->pixmap != 0) XFreePixmap(presenter->display, presenter->pixmap);
        if (presenter->gc != nullptr) XFreeGC(presenter->display, presenter->gc);
        XCloseDisplay(presenter->display);
    }
    delete presenter;
}
