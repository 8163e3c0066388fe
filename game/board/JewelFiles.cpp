/*
 * Fills numbers into picture name patterns and keeps the resulting names and textures in tables
 * indexed by PieceFile and number. Numbers from 0 to 15 have fixed slots; for others the name goes
 * into a map and the texture is asked of the cache each time.
 */
#include "board/JewelFiles.h"

#include "engine/Director.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"

std::string jewelFile(const std::string& pattern, int n) {
    std::string file = pattern;
    const std::size_t at = file.find("%d");
    if (at != std::string::npos)
        file.replace(at, 2, std::to_string(n));
    return file;
}

namespace {

// Indexed by the PieceFile value, so the order here must match the enum's.
constexpr std::array<const char*, static_cast<std::size_t>(PieceFile::Count)> kPatterns = {
    kNormalJewelFile,
    kAreaJewelFile,
    kRowJewelFile,
    kColumnJewelFile,
    "playui/bomb/normal/%d.png",
    "playui/bomb/right%d.png",
    "playui/bomb/left%d.png",
    "playui/bomb/up%d.png",
    "playui/bomb/down%d.png",
};

} // namespace

const std::string& JewelFileNames::name(PieceFile file, int n) {
    const auto which = static_cast<std::size_t>(file);
    if (n < 0 || n >= kKept) {
        // A map does not move its entries, so names returned earlier stay valid as more are added.
        std::string& other = m_others[{static_cast<int>(which), n}];
        if (other.empty())
            other = jewelFile(kPatterns[which], n);
        return other;
    }
    std::string& kept = m_names[which][static_cast<std::size_t>(n)];
    if (kept.empty())
        kept = jewelFile(kPatterns[which], n);
    return kept;
}

engine::Texture* JewelFileNames::texture(PieceFile file, int n) {
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    if (n < 0 || n >= kKept)
        return cache->addImage(name(file, n));
    engine::RefPtr<engine::Texture>& kept =
        m_textures[static_cast<std::size_t>(file)][static_cast<std::size_t>(n)];
    // The reference held here also keeps the texture through TextureCache::removeUnusedTextures().
    if (!kept)
        kept.reset(cache->addImage(name(file, n)));
    return kept.get();
}
