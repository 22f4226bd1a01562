// Double-buffered presents through MIT-SHM images on a connection of their own.
#include "platform/x11_present.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <new>

#include "platform/picture_scale.h"

struct X11Presenter {
    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    int width = 0;  // the images: the window's size
    int height = 0;
    int pictureWidth = 0;  // the picture that the program draws
    int pictureHeight = 0;
    // A picture smaller than the window is drawn here and enlarged into the images as it is
    // presented; a picture of the window's size is drawn straight into them (null here).
    std::uint32_t* picture = nullptr;
    PictureFit fit;
    bool bordersShown = false;  // the window has been sent a whole image, black borders and all
    int completionEvent = 0;
    XImage* images[2] = {};
    XShmSegmentInfo segments[2] = {};
    bool attached[2] = {};
    bool sent[2] = {};  // the server may still be reading the image
    int drawing = 0;    // the image the program draws into
};

// Takes completion events until the server has finished with the given image.
static void waitForImage(X11Presenter* presenter, int image)
{
    while (presenter->sent[image]) {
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

// The picture's own words and its place in the images, when the window is larger than it.
static bool fitPictureIn(X11Presenter* presenter, int windowWidth, int windowHeight)
{
    presenter->width = windowWidth;
    presenter->height = windowHeight;
    if (windowWidth == presenter->pictureWidth && windowHeight == presenter->pictureHeight) return true;
    presenter->fit = fitPicture(presenter->pictureWidth, presenter->pictureHeight, windowWidth, windowHeight);
    std::size_t words = static_cast<std::size_t>(presenter->pictureWidth) * static_cast<std::size_t>(presenter->pictureHeight);
    presenter->picture = new (std::nothrow) std::uint32_t[words]();
    return presenter->picture != nullptr;
}

X11Presenter* x11OpenPresenter(SDL_Window* window, int width, int height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    auto* presenter = new (std::nothrow) X11Presenter;
    if (presenter == nullptr) return nullptr;
    presenter->window = info.info.x11.window;
    presenter->pictureWidth = width;
    presenter->pictureHeight = height;
    presenter->display = XOpenDisplay(DisplayString(info.info.x11.display));
    XWindowAttributes attributes;
    bool made = presenter->display != nullptr && XShmQueryExtension(presenter->display) &&
                XGetWindowAttributes(presenter->display, presenter->window, &attributes) != 0 &&
                fitPictureIn(presenter, attributes.width, attributes.height) && makeImage(presenter, attributes, 0) &&
                makeImage(presenter, attributes, 1);
    if (made) {
        presenter->completionEvent = XShmGetEventBase(presenter->display) + ShmCompletion;
        presenter->gc = XCreateGC(presenter->display, presenter->window, 0, nullptr);
        XSync(presenter->display, False);
    }
    if (!made || presenter->gc == nullptr) {
        x11ClosePresenter(presenter);
        return nullptr;
    }
    return presenter;
}

std::uint32_t* x11DrawingImage(X11Presenter* presenter, int* pitch)
{
    if (presenter->picture != nullptr) {
        *pitch = presenter->pictureWidth * 4;
        return presenter->picture;
    }
    waitForImage(presenter, presenter->drawing);
    XImage* image = presenter->images[presenter->drawing];
    *pitch = image->bytes_per_line;
    return reinterpret_cast<std::uint32_t*>(image->data);
}

// Sends one image, or only the enlarged picture in it once the black borders are shown, and
// asks for word when the server has finished reading it.
static void sendImage(X11Presenter* presenter, int k)
{
    int x = 0, y = 0, width = presenter->width, height = presenter->height;
    if (presenter->bordersShown) {
        x = presenter->fit.x;
        y = presenter->fit.y;
        width = std::min(presenter->pictureWidth * presenter->fit.scale, presenter->width - x);
        height = std::min(presenter->pictureHeight * presenter->fit.scale, presenter->height - y);
    }
    XShmPutImage(presenter->display, presenter->window, presenter->gc, presenter->images[k], x, y, x, y,
                 static_cast<unsigned>(width), static_cast<unsigned>(height), True);
    XFlush(presenter->display);
    presenter->sent[k] = true;
    presenter->bordersShown = true;
}

void x11PresentImage(X11Presenter* presenter)
{
    int k = presenter->drawing;
    if (presenter->picture != nullptr) {
        waitForImage(presenter, k);
        XImage* image = presenter->images[k];
        scalePicture(presenter->picture, presenter->pictureWidth, presenter->pictureHeight, presenter->pictureWidth * 4,
                     reinterpret_cast<std::uint32_t*>(image->data), presenter->width, presenter->height,
                     image->bytes_per_line, presenter->fit);
    }
    sendImage(presenter, k);
    presenter->drawing ^= 1;
}

void x11RepaintImage(X11Presenter* presenter)
{
    int shown = presenter->drawing ^ 1;
    presenter->bordersShown = false;  // the whole window, now or with the next present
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
        if (presenter->gc != nullptr) XFreeGC(presenter->display, presenter->gc);
        XCloseDisplay(presenter->display);
    }
    delete[] presenter->picture;
    delete presenter;
}
