// The present through SDL's renderer: a streaming texture enlarged by whole pixels.
#include "platform/sdl/renderer_present.h"

#include <SDL.h>

#include <new>

#include "platform/picture_scale.h"

struct RendererPresenter {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // the last presented picture
    int width = 0;
    int height = 0;
};

RendererPresenter* openRendererPresenter(SDL_Window* window, int width, int height)
{
    auto* presenter = new (std::nothrow) RendererPresenter;
    if (presenter == nullptr) return nullptr;
    presenter->width = width;
    presenter->height = height;
    // SDL's first renderer that works, a graphics card's where there is one (its own software
    // one last); not tied to the display's refresh: the program paces its frames itself (--fps).
    presenter->renderer = SDL_CreateRenderer(window, -1, 0);
    if (presenter->renderer != nullptr) {
        presenter->texture = SDL_CreateTexture(presenter->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                               width, height);
    }
    if (presenter->texture == nullptr || SDL_SetTextureScaleMode(presenter->texture, SDL_ScaleModeNearest) != 0 ||
        SDL_SetTextureBlendMode(presenter->texture, SDL_BLENDMODE_NONE) != 0) {
        closeRendererPresenter(presenter);
        return nullptr;
    }
    SDL_SetRenderDrawColor(presenter->renderer, 0, 0, 0, 255);
    SDL_RenderClear(presenter->renderer);  // black until the first present
    SDL_RenderPresent(presenter->renderer);
    return presenter;
}

void rendererRepaint(RendererPresenter* presenter)
{
    int outputWidth = 0;
    int outputHeight = 0;
    if (SDL_GetRendererOutputSize(presenter->renderer, &outputWidth, &outputHeight) != 0) return;
    PictureFit fit = fitPicture(presenter->width, presenter->height, outputWidth, outputHeight);
    SDL_Rect area{fit.x, fit.y, presenter->width * fit.scale, presenter->height * fit.scale};
    SDL_RenderClear(presenter->renderer);
    SDL_RenderCopy(presenter->renderer, presenter->texture, nullptr, &area);
    SDL_RenderPresent(presenter->renderer);
}

void rendererPresent(RendererPresenter* presenter, const std::uint32_t* words, int pitch)
{
    SDL_UpdateTexture(presenter->texture, nullptr, words, pitch);
    rendererRepaint(presenter);
}

void closeRendererPresenter(RendererPresenter* presenter)
{
    if (presenter == nullptr) return;
    if (presenter->texture != nullptr) SDL_DestroyTexture(presenter->texture);
    if (presenter->renderer != nullptr) SDL_DestroyRenderer(presenter->renderer);
    delete presenter;
}
