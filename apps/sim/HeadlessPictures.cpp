/*
 * Lists the picture names the play scene and the board use and fills the gaps in the texture
 * cache, so that a run without the resource folders still finds a texture under each name.
 * playScenePictures builds the names from fixed paths and numbered patterns;
 * installMissingPicturePlaceholders walks that list and registers a placeholder where neither a
 * file nor a cached texture exists. The placeholders live in the director's shared cache, so they
 * must be installed before a scene looks its pictures up.
 */
#include "HeadlessPictures.h"

#include "board/JewelFiles.h"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Image.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"

std::vector<std::string> playScenePictures() {
    std::vector<std::string> names = {
        "playui/bk2.jpg",
        "exploreearth/bk.jpg",
        "playui/pause.png",
        "playui/select.png",
        "playui/score.png",
        "playui/score_zw.png",
        "playui/topscore_zw.png",
        "playui/img_star.png",
        "playui/goldstar/stararrand.png",
        "playui/goldstar/13.png",
        "againsttime/threetime.png",
        "playui/propbtn/elimiteone.png",
        "playui/propbtn/elimiterowcol.png",
        "playui/propbtn/elimitecross.png",
        "playui/propbtn/rearrange.png",
        kColourJewelFile,
        kGoldDropFile,
    };
    for (const char* cross : {"up", "down", "left", "right"}) {
        names.push_back(std::string("playui/bomb/cross/") + cross + ".png");
        names.push_back(std::string("playui/bomb/cross/") + cross + "1.png");
    }
    const char* perColour[] = {
        kNormalJewelFile,          kAreaJewelFile,           kRowJewelFile,
        kColumnJewelFile,          kColourJewelFrames,       "playui/bomb/normal/%d.png",
        "playui/bomb/right%d.png", "playui/bomb/left%d.png", "playui/bomb/up%d.png",
        "playui/bomb/down%d.png",  "playui/score/%d.png"};
    // Eleven patterns for each of six numbers give 66 names; a pattern added to the array is
    // covered for all six without further change.
    for (int n = 1; n <= 6; ++n) {
        for (const char* pattern : perColour) {
            names.push_back(jewelFile(pattern, n));
        }
    }
    for (int n = 1; n <= 3; ++n) {
        names.push_back(jewelFile(kDeadRockStonePattern, n));
        names.push_back(jewelFile(kExploreStonePattern, n));
        names.push_back(jewelFile("playui/dragon/%d.png", n));
    }
    // The zero is part of the pattern, which gives 01 to 09; a tenth picture would come out as
    // 010.
    for (int n = 1; n <= 9; ++n) {
        names.push_back(jewelFile("playui/jewel/stone/bomb/0%d.png", n));
    }
    return names;
}

int installMissingPicturePlaceholders() {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    int installed = 0;
    for (const std::string& name : playScenePictures()) {
        // The cache is asked under the same key that addTexture uses below, so a name listed
        // twice, or a second call, installs and counts nothing new.
        if (files.isFileExist(name) || cache->getTextureForKey(name) != nullptr) {
            continue;
        }
        cache->addTexture(engine::Texture::create(engine::Image(80, 80, 0xffffffffu), name), name);
        ++installed;
    }
    return installed;
}
