#pragma once

#include <string>
#include <vector>

// Every picture the play scene and the board ask for. Headless runs without the generated resources get
// plain placeholders for them, so that pieces, labels and effects exist and behave as they would on screen.
std::vector<std::string> playScenePictures();

// Registers an 80 by 80 placeholder in the director's texture cache for each picture that the resource
// folders do not hold; real files keep precedence. Returns how many placeholders were installed.
int installMissingPicturePlaceholders();
