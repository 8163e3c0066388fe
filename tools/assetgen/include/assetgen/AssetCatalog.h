// Look-ups over the asset manifest: expanded file names, where each file lives in the resource folder,
// and whether a name the game uses is one the generator draws.
#pragma once

#include "assetgen/AssetManifest.h"

#include <string>
#include <string_view>
#include <vector>

namespace glimmerdeep::assets {

// `pattern` with its single "%d" replaced by `n`; a pattern without "%d" comes back unchanged.
std::string fillPattern(std::string_view pattern, int n);

// Every number a pattern is filled with (just 0 for a plain name).
std::vector<int> patternNumbers(int first, int last);

struct PictureFile {
    std::string name; // as the game asks for it, e.g. "playui/jewel/3.png"
    const PictureEntry* entry;
    int number; // the value filled into the pattern, 0 for a plain name
};

struct SoundFile {
    std::string name;
    const SoundEntry* entry;
    int number;
    int milliseconds;
};

std::vector<PictureFile> pictureFiles();
std::vector<SoundFile> soundFiles();

// Paths under the resource root where a picture is stored: one per language folder for words, else one.
std::vector<std::string> storedPaths(const PictureFile& file);

// Every file of the resource folder, relative to its root, in a stable order.
std::vector<std::string> allStoredPaths();

// The manifest entry a file name or a "%d" pattern belongs to, or null.
const PictureEntry* findPicture(std::string_view nameOrPattern);
const SoundEntry* findSound(std::string_view nameOrPattern);

// True when the game may load `nameOrPattern`: an exact file of the manifest, or one of its patterns.
bool isKnownAsset(std::string_view nameOrPattern);

// Glyph size of a digit strip file, or null when the file is not a digit strip.
const DigitStripEntry* findDigitStrip(std::string_view name);

} // namespace glimmerdeep::assets
