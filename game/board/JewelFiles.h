#pragma once

#include "engine/RefPtr.hpp"
#include "engine/Texture.hpp"

#include <array>
#include <map>
#include <string>
#include <utility>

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

/// The numbered pictures a board asks for again and again, one per colour.
enum class PieceFile {
    Normal,    // kNormalJewelFile
    Area,      // kAreaJewelFile
    Row,       // kRowJewelFile
    Column,    // kColumnJewelFile
    Star,      // the small burst a plain piece leaves
    BeamRight, // the halves of a row's beam
    BeamLeft,
    BeamUp, // the halves of a column's beam
    BeamDown,
    Count
};

/// The names of the `PieceFile` pictures, each built the first time it is asked for and kept, so that a
/// board making thousands of pieces builds every name once instead of once per piece. A returned name
/// stays valid as long as the table.
class JewelFileNames {
public:
    const std::string& name(PieceFile file, int n);
    /// The picture `name(file, n)` names, from the texture cache: looked up by name at its first use and
    /// held from then on, so that the pieces and bursts made again and again skip the lookup. Null when
    /// the cache has no picture for it (asked again the next time); numbers beyond the kept ones are
    /// looked up every time.
    engine::Texture* texture(PieceFile file, int n);

private:
    static constexpr int kKept = 16; // colours and hit points are small; larger numbers go to `m_others`
    static constexpr auto kFiles = static_cast<std::size_t>(PieceFile::Count);
    std::array<std::array<std::string, kKept>, kFiles> m_names;
    std::map<std::pair<int, int>, std::string> m_others;
    std::array<std::array<engine::RefPtr<engine::Texture>, kKept>, kFiles> m_textures;
};
