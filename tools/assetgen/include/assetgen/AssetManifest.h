// The list of every picture and sound the game loads, with the size each picture is drawn at.
//
// The generator draws exactly these files and the tests check them, so game code can look up the names it
// uses here: a name missing from this table is an invisible piece or a silent button at run time.
//
// A "%d" in a pattern is filled with every number from `first` to `last`; a pattern without "%d" has
// first == last == 0. Pictures with words on them are drawn once per language and stored under the language
// folders "CN" and "EN" (the engine's search path picks one); everything else lives in the common root.
#pragma once

#include <array>
#include <string_view>

namespace glimmerdeep::assets {

enum class Language { Common, PerLanguage };

struct PictureEntry {
    std::string_view pattern;
    int first;
    int last;
    int width;
    int height;
    Language language;
};

struct SoundEntry {
    std::string_view pattern;
    int first;
    int last;
    int milliseconds; // length of the sound; for loops the exact loop length
    bool loop;        // background music that repeats without a seam
};

inline constexpr std::array<std::string_view, 2> kLanguageFolders = {"CN", "EN"};

namespace detail {
inline constexpr Language C = Language::Common;
inline constexpr Language L = Language::PerLanguage;
} // namespace detail

// clang-format off
inline constexpr PictureEntry kPictures[] = {
    // Play screen
    {"playui/bk2.jpg", 0, 0, 720, 1280, detail::C},
    {"playui/dragon/%d.png", 1, 3, 120, 92, detail::C},
    {"playui/glods.png", 0, 0, 52, 52, detail::C},
    {"playui/glodscore.png", 0, 0, 200, 30, detail::C},
    {"playui/score.png", 0, 0, 200, 30, detail::C},
    {"playui/score/%d.png", 1, 6, 390, 50, detail::C},
    {"playui/score_zw.png", 0, 0, 110, 40, detail::L},
    {"playui/topscore_zw.png", 0, 0, 110, 40, detail::L},
    {"playui/select.png", 0, 0, 92, 94, detail::C},
    {"playui/pause.png", 0, 0, 84, 84, detail::C},
    {"playui/img_star.png", 0, 0, 220, 220, detail::C},
    {"playui/goldstar/%d.png", 1, 13, 64, 64, detail::C},
    {"playui/goldstar/stararrand.png", 0, 0, 20, 20, detail::C},
    // Pieces, specials, drops and stones
    {"playui/jewel/%d.png", 1, 7, 80, 84, detail::C},
    {"playui/jewel/%dhz.png", 1, 6, 80, 84, detail::C},
    {"playui/jewel/%dsz.png", 1, 6, 80, 84, detail::C},
    {"playui/jewel/%d3c3z.png", 1, 6, 80, 84, detail::C},
    {"playui/jewel/zys/%dzys.png", 1, 6, 80, 84, detail::C},
    {"playui/jewel/goldsprite.png", 0, 0, 80, 84, detail::C},
    {"playui/jewel/stone/8%d.png", 1, 3, 84, 86, detail::C},
    {"playui/jewel/stone/bomb/0%d.png", 1, 9, 84, 86, detail::C},
    {"exploreearth/stone/8%d.png", 1, 3, 78, 84, detail::C},
    {"againsttime/threetime.png", 0, 0, 80, 84, detail::C},
    // Bursts, beams and stars
    {"playui/bomb/normal/%d.png", 1, 6, 256, 256, detail::C},
    {"playui/bomb/right%d.png", 1, 6, 800, 72, detail::C},
    {"playui/bomb/left%d.png", 1, 6, 800, 72, detail::C},
    {"playui/bomb/up%d.png", 1, 6, 72, 940, detail::C},
    {"playui/bomb/down%d.png", 1, 6, 72, 940, detail::C},
    {"playui/bomb/cross/right.png", 0, 0, 720, 60, detail::C},
    {"playui/bomb/cross/left.png", 0, 0, 720, 60, detail::C},
    {"playui/bomb/cross/right1.png", 0, 0, 720, 110, detail::C},
    {"playui/bomb/cross/left1.png", 0, 0, 720, 110, detail::C},
    {"playui/bomb/cross/up.png", 0, 0, 60, 840, detail::C},
    {"playui/bomb/cross/down.png", 0, 0, 60, 840, detail::C},
    {"playui/bomb/cross/up1.png", 0, 0, 110, 840, detail::C},
    {"playui/bomb/cross/down1.png", 0, 0, 110, 840, detail::C},
    // Prop bar, prop guide and prop animations
    {"playui/propbtn/elimiteone.png", 0, 0, 96, 100, detail::C},
    {"playui/propbtn/elimiterowcol.png", 0, 0, 96, 100, detail::C},
    {"playui/propbtn/elimitecross.png", 0, 0, 96, 100, detail::C},
    {"playui/propbtn/rearrange.png", 0, 0, 96, 100, detail::C},
    {"playui/propbtn/hammer.png", 0, 0, 112, 30, detail::L},
    {"playui/propbtn/bomb.png", 0, 0, 112, 30, detail::L},
    {"playui/propbtn/cross.png", 0, 0, 112, 30, detail::L},
    {"playui/propbtn/chongp.png", 0, 0, 112, 30, detail::L},
    {"playui/propbtn/red.png", 0, 0, 38, 38, detail::C},
    {"playui/propbtn/bg.png", 0, 0, 720, 1280, detail::C},
    {"playui/propbtn/proplineout.png", 0, 0, 128, 128, detail::C},
    {"playui/propbtn/bklineout.png", 0, 0, 173, 172, detail::C},
    {"playui/propbtn/hamrtext.png", 0, 0, 620, 72, detail::L},
    {"playui/propbtn/rowcoltext.png", 0, 0, 620, 72, detail::L},
    {"playui/propbtn/crosstext.png", 0, 0, 620, 72, detail::L},
    {"playui/propbtn/chongptext.png", 0, 0, 620, 72, detail::L},
    {"playui/propbtn/ok.png", 0, 0, 92, 92, detail::C},
    {"playui/propbtn/cancel.png", 0, 0, 92, 92, detail::C},
    {"playui/propbtn/hammer/%d.png", 1, 3, 128, 128, detail::C},
    {"playui/propbtn/bomb/%d.png", 1, 30, 220, 220, detail::C},
    // Pause dialog and help
    {"playui/pause/background.png", 0, 0, 640, 860, detail::L},
    {"playui/pause/music.png", 0, 0, 108, 108, detail::C},
    {"playui/pause/shopping.png", 0, 0, 108, 108, detail::C},
    {"playui/pause/help.png", 0, 0, 108, 108, detail::C},
    {"playui/pause/rank.png", 0, 0, 108, 108, detail::C},
    {"playui/pause/options.png", 0, 0, 600, 110, detail::L},
    {"playui/pause/homedn.png", 0, 0, 600, 110, detail::L},
    {"playui/pause/replaydn.png", 0, 0, 600, 110, detail::L},
    {"playui/pause/continuedn.png", 0, 0, 600, 110, detail::L},
    {"playui/help/helptext.png", 0, 0, 600, 470, detail::L},
    {"exploreearth/helptext.png", 0, 0, 600, 470, detail::L},
    {"againsttime/help/helptext.png", 0, 0, 600, 470, detail::L},
    // Modes
    {"exploreearth/bk.jpg", 0, 0, 720, 1280, detail::C},
    {"exploreearth/deadstone.png", 0, 0, 560, 200, detail::L},
    {"againsttime/empty.png", 0, 0, 360, 34, detail::C},
    {"againsttime/red.png", 0, 0, 360, 34, detail::C},
    {"againsttime/timeover.png", 0, 0, 560, 200, detail::L},
    // Game-over dialog
    {"deadui/bk.png", 0, 0, 620, 590, detail::L},
    {"deadui/light.png", 0, 0, 960, 960, detail::C},
    {"deadui/option.png", 0, 0, 580, 100, detail::L},
    {"deadui/homedn.png", 0, 0, 580, 100, detail::L},
    {"deadui/replaydn.png", 0, 0, 580, 100, detail::L},
    {"deadui/sharedn.png", 0, 0, 580, 100, detail::L},
    {"deadui/rank.png", 0, 0, 150, 70, detail::L},
    {"deadui/new.png", 0, 0, 130, 54, detail::L},
    {"deadui/noeggs.png", 0, 0, 560, 200, detail::L},
    {"deadui/score.png", 0, 0, 250, 30, detail::C},
    // Start scene, sound settings and shop
    {"startui/bk.jpg", 0, 0, 720, 1280, detail::C},
    {"startui/start.png", 0, 0, 380, 130, detail::L},
    {"startui/shopping.png", 0, 0, 380, 120, detail::L},
    {"startui/option.png", 0, 0, 380, 120, detail::L},
    {"startui/feedbk.png", 0, 0, 120, 120, detail::C},
    {"startui/share.png", 0, 0, 120, 120, detail::C},
    {"startui/moregame.png", 0, 0, 180, 90, detail::L},
    {"startui/option/bk.png", 0, 0, 560, 480, detail::L},
    {"startui/option/music.png", 0, 0, 180, 60, detail::L},
    {"startui/option/effect.png", 0, 0, 180, 60, detail::L},
    {"startui/option/on.png", 0, 0, 130, 64, detail::C},
    {"startui/option/off.png", 0, 0, 130, 64, detail::C},
    {"startui/shopping/bk.jpg", 0, 0, 720, 1280, detail::C},
    {"startui/shopping/bk1.png", 0, 0, 640, 650, detail::L},
    {"startui/shopping/back.png", 0, 0, 100, 80, detail::C},
    {"startui/shopping/btn.png", 0, 0, 160, 66, detail::C},
    {"startui/shopping/gold.png", 0, 0, 30, 30, detail::C},
    {"startui/shopping/goldbtn.png", 0, 0, 300, 90, detail::L},
    {"startui/shopping/goldnumber.png", 0, 0, 220, 28, detail::C},
    {"startui/shopping/propprice.png", 0, 0, 240, 30, detail::C},
    // Mode selection and continue-or-new
    {"prestartui/img_bg.jpg", 0, 0, 720, 1280, detail::C},
    {"prestartui/model.png", 0, 0, 520, 90, detail::L},
    {"prestartui/deadrock.png", 0, 0, 600, 200, detail::L},
    {"prestartui/exploreearth.png", 0, 0, 600, 200, detail::L},
    {"prestartui/againsttime.png", 0, 0, 600, 200, detail::L},
    {"prestartui/lastnew/bkdlg.png", 0, 0, 620, 560, detail::L},
    {"prestartui/lastnew/normal.png", 0, 0, 560, 100, detail::L},
    {"prestartui/lastnew/lastgame.png", 0, 0, 560, 100, detail::L},
    {"prestartui/lastnew/newgame.png", 0, 0, 560, 100, detail::L},
    // Rank list and name editor
    {"ranklist/bk.jpg", 0, 0, 720, 1280, detail::C},
    {"ranklist/bk1.png", 0, 0, 720, 1280, detail::L},
    {"ranklist/bk3.png", 0, 0, 720, 1280, detail::C},
    {"ranklist/modifynormal.png", 0, 0, 150, 60, detail::L},
    {"ranklist/myranks.png", 0, 0, 220, 72, detail::L},
    {"ranklist/myrankn.png", 0, 0, 220, 72, detail::L},
    {"ranklist/totalranks.png", 0, 0, 220, 72, detail::L},
    {"ranklist/totalrankn.png", 0, 0, 220, 72, detail::L},
    {"ranklist/otherrank.png", 0, 0, 420, 80, detail::C},
    {"ranklist/selfrank.png", 0, 0, 420, 80, detail::C},
    {"ranklist/no%d.png", 0, 3, 62, 62, detail::C},
    {"ranklist/ranknum.png", 0, 0, 250, 37, detail::C},
    {"ranklist/cursor.png", 0, 0, 4, 34, detail::C},
    {"ranklist/modifyname/modifydlg.png", 0, 0, 600, 320, detail::L},
    {"ranklist/modifyname/ok.png", 0, 0, 140, 60, detail::L},
    {"ranklist/modifyname/cancel.png", 0, 0, 140, 60, detail::L},
    // Rating request: the language is part of the name
    {"reputation/pass_barrier_reputation_bg_zh.png", 0, 0, 560, 500, detail::C},
    {"reputation/pass_barrier_reputation_bg_en.png", 0, 0, 560, 500, detail::C},
    {"reputation/pass_barrier_reputation_yes_zh.png", 0, 0, 300, 84, detail::C},
    {"reputation/pass_barrier_reputation_yes_en.png", 0, 0, 300, 84, detail::C},
    {"reputation/pass_barrier_reputation_yes2_zh.png", 0, 0, 300, 84, detail::C},
    {"reputation/pass_barrier_reputation_yes2_en.png", 0, 0, 300, 84, detail::C},
    {"reputation/pass_barrier_reputation_no_zh.png", 0, 0, 300, 84, detail::C},
    {"reputation/pass_barrier_reputation_no_en.png", 0, 0, 300, 84, detail::C},
    // Recommended apps and the publisher logo
    {"PublicRes/MoreExciting/Bg.jpg", 0, 0, 720, 1280, detail::C},
    {"PublicRes/MoreExciting/Title.png", 0, 0, 400, 80, detail::L},
    {"PublicRes/MoreExciting/Back.png", 0, 0, 100, 80, detail::C},
    {"PublicRes/MoreExciting/DownLoad.png", 0, 0, 130, 64, detail::L},
    {"PublicRes/MoreExciting/Line.png", 0, 0, 700, 4, detail::C},
    {"PubLogo.png", 0, 0, 120, 60, detail::C},
};

inline constexpr SoundEntry kSounds[] = {
    {"sound/bkground%d.mp3", 1, 5, 0, true}, // loop lengths: see kLoopMilliseconds
    {"sound/breakrecord.mp3", 0, 0, 1400, false},
    {"sound/clickbtn1.mp3", 0, 0, 120, false},
    {"sound/clickbtn2.wav", 0, 0, 110, false},
    {"sound/compose.wav", 0, 0, 520, false},
    {"sound/costgold.mp3", 0, 0, 600, false},
    {"sound/cross.wav", 0, 0, 650, false},
    {"sound/dead.wav", 0, 0, 1300, false},
    {"sound/elimiteordina.wav", 0, 0, 220, false},
    {"sound/failmove.wav", 0, 0, 300, false},
    {"sound/falldown.wav", 0, 0, 160, false},
    {"sound/fivebomb.mp3", 0, 0, 1200, false},
    {"sound/flytogold.mp3", 0, 0, 500, false},
    {"sound/hammer.wav", 0, 0, 400, false},
    {"sound/horbomb.mp3", 0, 0, 700, false},
    {"sound/rearrange.mp3", 0, 0, 800, false},
    {"sound/rowcolbom.mp3", 0, 0, 900, false},
};
// clang-format on

// Loop length of background track n (1 start scene, 2 mode selection, 3 Dead Rock, 4 Explore Earth,
// 5 Against Time): whole bars of the track's tempo, so the beat runs on across the seam.
inline constexpr std::array<int, 5> kLoopMilliseconds = {4800, 6000, 4800, 6000, 3200};

// Digit strips: the glyphs '0' to '9' side by side, each exactly glyphWidth by glyphHeight.
struct DigitStripEntry {
    std::string_view pattern;
    int first;
    int last;
    int glyphWidth;
    int glyphHeight;
};

inline constexpr DigitStripEntry kDigitStrips[] = {
    {"playui/score.png", 0, 0, 20, 30},
    {"playui/glodscore.png", 0, 0, 20, 30},
    {"playui/score/%d.png", 1, 6, 39, 50},
    {"deadui/score.png", 0, 0, 25, 30},
    {"startui/shopping/goldnumber.png", 0, 0, 22, 28},
    {"startui/shopping/propprice.png", 0, 0, 24, 30},
    {"ranklist/ranknum.png", 0, 0, 25, 37},
};

} // namespace glimmerdeep::assets
