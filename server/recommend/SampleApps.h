#pragma once

// What a fresh service shows before an operator has added an app: a few sample apps whose icons are
// solid-colour PNG pictures drawn at start-up and served by the icon server under their file names.

#include "netlib/RecommendCodec.h"
#include "recommend/IconFolder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace recommendd {

// A width by height PNG of one opaque colour; empty when libpng fails.
std::vector<uint8_t> solidPng(int width, int height, uint8_t red, uint8_t green, uint8_t blue);

// The sample apps, their icon and download addresses under iconBaseUrl (which ends in '/').
std::vector<netlib::RecommendedApp> sampleApps(const std::string& iconBaseUrl);

// Adds the sample icons to the folder's built-in pictures; false when one cannot be drawn.
bool addSampleIcons(IconFolder& icons);

} // namespace recommendd
