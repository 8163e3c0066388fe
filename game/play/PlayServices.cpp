#include "play/PlayServices.h"

PlayServices& playServices() {
    static PlayServices services;
    return services;
}
