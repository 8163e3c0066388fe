#pragma once

#include <array>

// The four props, by kind: 0 hammer (removes one piece), 1 bomb (clears the 3 by 3 block around a piece),
// 2 cross bomb (clears a row and a column), 3 reshuffle. The kind indexes g_nPropNum, the prop buttons,
// the board's prop operations and the analytics labels.
enum PropKind : int {
    kPropHammer = 0,
    kPropBomb = 1,
    kPropCrossBomb = 2,
    kPropReshuffle = 3,
};

struct PropKindInfo {
    const char* column;         // its count in prop_gold_table
    int price;                  // in gold, at the shop
    const char* buttonImage;    // prop-bar button, also the drop that brings one
    const char* iconImage;      // prop-bar icon
    const char* analyticsLabel; // label of "ItemGet", "ItemBuy" and the board's use
};

inline constexpr int kPropKindCount = 4;

inline constexpr std::array<PropKindInfo, kPropKindCount> kPropKinds{{
    {"nElimitOne", 15, "playui/propbtn/elimiteone.png", "playui/propbtn/hammer.png", "cuizi"},
    {"nElimitRCol", 40, "playui/propbtn/elimiterowcol.png", "playui/propbtn/bomb.png", "zhadan"},
    {"nElimitCross", 65, "playui/propbtn/elimitecross.png", "playui/propbtn/cross.png", "shizizha"},
    {"nElimitRerge", 50, "playui/propbtn/rearrange.png", "playui/propbtn/chongp.png", "chongpai"},
}};

// The row of a kind; null outside 0 to 3.
inline const PropKindInfo* propKindInfo(int kind) {
    return kind >= 0 && kind < kPropKindCount ? &kPropKinds[static_cast<std::size_t>(kind)] : nullptr;
}
