/*
 * Counts the live guards in gUsers: the first starts both libraries and stores the outcome in gOk,
 * later ones copy that outcome, and the last one out shuts the libraries down.
 */
#include "engine/render/RenderLibraries.h"

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <fmt/format.h>

#include "engine/render/RenderLog.h"

namespace engine {

namespace {

int gUsers = 0;
bool gOk = false;

}  // namespace

RenderLibraries::RenderLibraries() {
    if (gUsers++ == 0) {
        gOk = true;
        if (TTF_Init() != 0) {
            RenderLogError(fmt::format("cannot start SDL_ttf: {}", TTF_GetError()));
            gOk = false;
        }
        if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
            RenderLogError(fmt::format("cannot start SDL_image for PNG: {}", IMG_GetError()));
            gOk = false;
        }
    }
    _ok = gOk;
}

RenderLibraries::~RenderLibraries() {
    if (--gUsers == 0) {
        IMG_Quit();
        // TTF_Init may have failed, and then there is nothing to quit.
        if (TTF_WasInit() > 0) {
            TTF_Quit();
        }
    }
}

}  // namespace engine
