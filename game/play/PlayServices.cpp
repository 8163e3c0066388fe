#include "play/PlayServices.h"

#include "frontend/GameDialogs.h"

PlayServices& playServices() {
    // The front end's dialogs are there from the start; tools and tests may plug in their own.
    static PlayServices services = [] {
        PlayServices s;
        s.dialogs = &gameDialogs();
        return s;
    }();
    return services;
}
