// The board's host operations that are the play layer's own and belong to no other part of it.
#include "play/PlayServices.h"
#include "play/PlayUI.h"

void PlayUI::reportEvent(const std::string& event, const std::string& label) {
    if (Analytics* analytics = playServices().analytics)
        analytics->onEvent(event, label);
}
