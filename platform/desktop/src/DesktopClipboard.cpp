#include "engine/Logger.hpp"
#include "platform/desktop/DesktopPlatform.h"

#include <SDL.h>

namespace zelmora::platform {

bool systemClipboard(const std::string& text) {
    // The clipboard belongs to the window system: without the game's window there is none to reach.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        engine::logWarning("clipboard: no window system to copy to");
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        engine::logWarning("clipboard: %s", SDL_GetError());
        return false;
    }
    return true;
}

} // namespace zelmora::platform
