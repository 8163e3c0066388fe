#include "play/PlayServices.h"

PlayServices& playServices() {
    // Empty until the application's start-up plugs in the real services; tools and tests plug in their own.
    static PlayServices services;
    return services;
}

const char* modeAnalyticsLabel(int mode) {
    switch (mode) {
    case 1:
        return "siwangjushi";
    case 2:
        return "dixintanxiang";
    case 3:
        return "zhengfenduomiao";
    default:
        return "";
    }
}
