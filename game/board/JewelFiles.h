#pragma once

#include <string>

// Image names of the pieces and stones. "%d" stands for the piece's colour or the stone's hit points.
inline constexpr const char* kNormalJewelFile = "playui/jewel/%d.png";
inline constexpr const char* kAreaJewelFile = "playui/jewel/%d3c3z.png";
inline constexpr const char* kRowJewelFile = "playui/jewel/%dhz.png";
inline constexpr const char* kColumnJewelFile = "playui/jewel/%dsz.png";
inline constexpr const char* kColourJewelFile = "playui/jewel/zys/1zys.png";
inline constexpr const char* kColourJewelFrames = "playui/jewel/zys/%dzys.png";
inline constexpr const char* kDeadRockStonePattern = "playui/jewel/stone/8%d.png";
inline constexpr const char* kExploreStonePattern = "exploreearth/stone/8%d.png";
inline constexpr const char* kGoldDropFile = "playui/jewel/goldsprite.png";

/// `pattern` with its first "%d" replaced by `n` in decimal (the pattern unchanged when it has none).
std::string jewelFile(const std::string& pattern, int n);
