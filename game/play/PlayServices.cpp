#include "play/PlayServices.h"

PlayServices& playServices() {
    // Empty until the application's start-up plugs in the real services; tools and tests plug in their own.
    static PlayServices services;
    return services;
}
