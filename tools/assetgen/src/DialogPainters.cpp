// Dialog pictures: the pause dialog, the game-over panel and its causes, continue-or-new, the name editor,
// the sound settings and the rating request. Drawn-button strips put each button exactly inside the touch
// rectangle its dialog tests (see Layout.h).
#include "Gems.h"
#include "Layout.h"
#include "Painter.h"
#include "Widgets.h"

#include <cmath>

namespace glimmerdeep::assetgen {

namespace {

// The body and border colours are shared by all the panels below, so a change here restyles every
// one of them together.
const Rgb kPanelBody = hexRgb(0x2a1d5e);
const Rgb kPanelBorder = hexRgb(0xd9a93a);
const Rgb kBlue = hexRgb(0x2f7de1);
const Rgb kOrange = hexRgb(0xf08a24);
const Rgb kGreen = hexRgb(0x2fb34a);
const Rgb kPurple = hexRgb(0x9a4fd8);
const Rgb kRed = hexRgb(0xd83b3b);

// The views point at string literals in the tables below, so they stay valid for the whole run;
// text built at run time would need an owner.
struct StripButton {
    Rgb colour;
    std::string_view chinese;
    std::string_view english;
    Icon icon;
};

// `pressed` is the index of the button shown held down, or -1 for none.
void paintStrip(cairo_t* cr, const PaintJob& job, const ButtonStrip& strip, const StripButton* buttons,
                int pressed) {
    // The loop runs to the strip's count, not the table's length, so `buttons` must hold at least
    // that many entries. One index picks the rectangle, the face and the pressed state, which ties
    // the table's order to the strip's.
    for (int i = 0; i < strip.count; ++i) {
        PictureRect r = strip.local(i);
        // clipped to the touch rectangle, so not even an anti-aliased edge shows where a touch misses
        cairo_save(cr);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        cairo_clip(cr);
        // The inset of 1 on each side keeps the button's own edge inside the clip: a rectangle 180
        // wide gets a button 178 wide.
        wordButton(cr, job.lang, r.x + 1, r.y + 1, r.w - 2, r.h - 2, buttons[i].colour,
                   say(job.lang, buttons[i].chinese, buttons[i].english), buttons[i].icon, i == pressed);
        cairo_restore(cr);
    }
}

// The order here is also the order of the pressed pictures registered in addDialogPainters: Home
// is 0, Replay 1 and Resume 2. Moving an entry means moving its file name there as well.
const StripButton kPauseStrip[] = {{kBlue, "主页", "Home", Icon::Home},
                                   {kOrange, "重玩", "Replay", Icon::Replay},
                                   {kGreen, "继续", "Resume", Icon::Play}};
const StripButton kGameOverStrip[] = {{kBlue, "主页", "Home", Icon::Home},
                                      {kOrange, "再玩", "Replay", Icon::Replay},
                                      {kPurple, "分享", "Share", Icon::Share}};
// Two entries only, so this table must go with a strip of two buttons.
const StripButton kContinueStrip[] = {{kGreen, "继续游戏", "Continue", Icon::Play},
                                      {kOrange, "新游戏", "New game", Icon::Replay}};

void paintPauseBackground(cairo_t* cr, const PaintJob& job) {
    double w = job.width;
    double h = job.height;
    panel(cr, 0, 0, w, h, kPanelBody, kPanelBorder);
    heading(cr, job.lang, say(job.lang, "暂停", "Paused"), w / 2, 78, 56, w - 80);
    // a resting dragon's treasure: a ring of the six pieces around a glowing orb
    double cx = w / 2;
    double cy = 300;
    glow(cr, cx, cy, 190, {0.6, 0.8, 1}, 0.3);
    drawRainbowOrb(cr, cx, cy, 58, 1);
    for (int kind = 1; kind <= 6; ++kind) {
        // Starts at the top, since y runs down and -90 degrees points up, then goes clockwise in
        // steps of 60. Kind 1 lands at (cx, 175), kind 4 at (cx, 425); the ring is slightly wider
        // than it is high, 140 against 125.
        double a = -kPi / 2 + (kind - 1) * kPi / 3;
        drawGem(cr, kind, cx + 140 * std::cos(a), cy + 125 * std::sin(a), 30);
    }
    TextStyle note;
    note.size = 26;
    note.colour = hexRgb(0xd8ccff);
    centredText(cr, job.lang, say(job.lang, "游戏已自动保存", "Your game is saved"), w / 2, 490, note,
                w - 60);
    // a tray for the four small buttons along the bottom
    roundedRect(cr, 305 - 275, h - 125 - 66, 550, 132, 30);
    // The tray spans x 30 to 580 and is centred 125 above the bottom edge. Black at quarter
    // strength darkens the panel and lets it show through.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
}

void paintPauseIcon(cairo_t* cr, const PaintJob& job, Rgb colour, Icon icon) {
    // Sized from the picture's width alone, with the centre raised by 2. A picture 100 square is
    // given centre (50, 48) and size 44, which leaves a little more room below than above.
    iconButton(cr, job.width / 2.0, job.height / 2.0 - 2, job.width / 2.0 - 6, colour, icon);
}

void paintGameOverPanel(cairo_t* cr, const PaintJob& job) {
    double w = job.width;
    double h = job.height;
    panel(cr, 0, 0, w, h, kPanelBody, kPanelBorder);
    heading(cr, job.lang, say(job.lang, "游戏结束", "Game Over"), w / 2, 70, 54, w - 80);
    for (int kind = 1; kind <= 6; ++kind) {
        // Subtracting 3.5 centres the six pieces on the panel: the offsets run from -155 to 155 in
        // steps of 62, with no piece on the middle itself.
        drawGem(cr, kind, w / 2 + (kind - 3.5) * 62, 160, 20);
    }
    // captions sit left of where the dialog writes the values: score (339, 292) and best (339, 237), panel
    // coordinates with y up
    TextStyle caption;
    caption.size = 30;
    caption.colour = hexRgb(0xfff3c4);
    caption.outline = 2;
    caption.outlineColour = hexRgb(0x1a0c3a);
    roundedRect(cr, 60, h - 292 - 26, 500, 52, 26);
    roundedRect(cr, 60, h - 237 - 26, 500, 52, 26);
    // The bars are 52 high with centres 55 apart, so a gap of 3 stays between them and the
    // translucent fills do not overlap.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
    cairo_fill(cr);
    // the new-record badge goes at (230, 320), between the captions and the values
    rightText(cr, job.lang, say(job.lang, "得分", "Score"), 160, h - 292, caption, 100);
    rightText(cr, job.lang, say(job.lang, "最高分", "Best"), 160, h - 237, caption, 100);
    // the share of players beaten is written centred on (295, 157) in 32-point type: "100%", the widest it
    // gets, reaches 41 to the left, so the caption ends a little before that, on the same middle
    TextStyle beat = caption;
    // Copied from `caption`, so it keeps the same colour and outline and differs only in size.
    beat.size = 26;
    // The right end comes to 242, which leaves a gap of 12 before the widest value begins at 254.
    rightText(cr, job.lang, say(job.lang, "超过", "Beat"), 295 - 41 - 12, h - 157, beat, 200);
}

// One half-width serves as centre and radius on both axes, so the picture has to be square for the
// rays to fit.
void paintLight(cairo_t* cr, const PaintJob& job) {
    double c = job.width / 2.0;
    const int rays = 16;
    for (int i = 0; i < rays; ++i) {
        double a = 2 * kPi * i / rays;
        // Rays are 22.5 degrees apart. Taking 0.55 of the half step makes each about 12.4 degrees
        // wide and leaves about 10 degrees of clear space before the next.
        double half = kPi / rays * 0.55;
        cairo_move_to(cr, c, c);
        // With the centre as current point, cairo_arc first joins it to the start of the arc, so
        // closing the path gives a wedge.
        cairo_arc(cr, c, c, c, a - half, a + half);
        cairo_close_path(cr);
        // The last stop is fully transparent at radius c, so the rays fade out by the picture's
        // edge and show no hard rim.
        cairo_pattern_t* g = cairo_pattern_create_radial(c, c, 0, c, c, c);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.7, 0.8);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 0.8, 0.3, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.7, 0.2, 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    // Drawn last, over the point where all the wedges meet.
    glow(cr, c, c, c * 0.6, {1, 0.95, 0.7}, 0.6);
}

void paintNewRecord(cairo_t* cr, const PaintJob& job) {
    double cx = job.width / 2.0;
    double cy = job.height / 2.0;
    cairo_save(cr);
    // Moving the origin to the centre makes the badge turn about its own middle; from here to the
    // restore, coordinates run from -cx to cx.
    cairo_translate(cr, cx, cy);
    // A negative angle turns anticlockwise on screen, so the right end rises by about 7 degrees.
    cairo_rotate(cr, -0.12);
    // The margins of 6 at the sides and 10 above and below give the tilted corners some room.
    roundedRect(cr, -cx + 6, -cy + 10, job.width - 12, job.height - 20, 16);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -cy, 0, cy);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.4, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.75, 0.05, 0.15);
    cairo_set_source(cr, g);
    // Keeps the path, so the border below follows the same outline.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgb(cr, 1, 0.9, 0.5);
    cairo_stroke(cr);
    TextStyle style;
    style.size = 24;
    style.outline = 2;
    style.outlineColour = hexRgb(0x5a0010);
    centredText(cr, job.lang, say(job.lang, "新纪录!", "NEW BEST!"), 0, 0, style, job.width - 26);
    cairo_restore(cr);
    // After the restore, this is in plain picture coordinates again: 12 in from the top right
    // corner and not tilted with the badge.
    sparkle(cr, job.width - 12, 12, 10, 1);
}

void paintContinueDialog(cairo_t* cr, const PaintJob& job) {
    double w = job.width;
    double h = job.height;
    panel(cr, 0, 0, w, h, kPanelBody, kPanelBorder);
    heading(cr, job.lang, say(job.lang, "上次的游戏", "Saved Game"), w / 2, 72, 50, w - 80);
    drawIcon(cr, Icon::Clock, w / 2, 175, 80, hexRgb(0x9fe0ff));
    TextStyle text;
    text.size = 30;
    text.colour = hexRgb(0xeae2ff);
    centredText(cr, job.lang, say(job.lang, "上次的游戏还没有结束。", "Your last game is waiting."), w / 2,
                275, text, w - 60);
    centredText(cr, job.lang, say(job.lang, "继续玩，还是重新开始？", "Continue it or start anew?"), w / 2,
                330, text, w - 60);
    // the tray under the two drawn buttons (the button strip is centred 200 below this picture's centre)
    roundedRect(cr, 30, h / 2 + 200 - 62, w - 60, 124, 30);
    // For a picture 600 high the tray runs from 438 to 562, centred on 500, where the strip is
    // placed. Moving the strip means moving this too.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
}

void paintNameDialog(cairo_t* cr, const PaintJob& job) {
    double w = job.width;
    double h = job.height;
    panel(cr, 0, 0, w, h, kPanelBody, kPanelBorder);
    heading(cr, job.lang, say(job.lang, "修改名字", "Your Name"), w / 2, 52, 40, w - 80);
    TextStyle caption;
    caption.size = 28;
    caption.colour = hexRgb(0xfff3c4);
    rightText(cr, job.lang, say(job.lang, "名字:", "Name:"), 160, h - 134, caption, 130);
    // the text field (266 by 75 at (307, 134), y up) sits on a light input box
    roundedRect(cr, 307 - 135, h - 134 - 38, 270, 76, 16);
    // The box covers x 172 to 442 and the field 174 to 440, so 2 of the box shows at each side and
    // half a unit above and below.
    cairo_set_source_rgb(cr, 0.98, 0.95, 0.86);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColour(cr, kPanelBorder, 1);
    cairo_stroke(cr);
    // Centred at x 467, which is 25 beyond the right edge of the input box, so it stays clear of
    // the typed name.
    drawIcon(cr, Icon::Pencil, 307 + 160, h - 134, 30, hexRgb(0xffd45a));
}

void paintSoundDialog(cairo_t* cr, const PaintJob& job) {
    double w = job.width;
    double h = job.height;
    panel(cr, 0, 0, w, h, kPanelBody, kPanelBorder);
    // The music row's centre is only 110 below the top (canvas y 770, the picture centred at (360, 640)),
    // so the title keeps to the 68 above the row's band.
    heading(cr, job.lang, say(job.lang, "声音设置", "Sound"), w / 2, 36, 42, w - 80);
    // the music row at canvas y 770 and the effects row at 606; each band holds its caption (60 high) and
    // its switch (64 high)
    for (double rowY : {770.0, 606.0}) {
        // Turns a canvas row with y up into a picture row with y down, measured from the shared
        // centre at 640. With h = 480, row 770 gives 110 and row 606 gives 274, so the bands cover
        // 68 to 152 and 232 to 316.
        double y = h / 2 - (rowY - 640);
        roundedRect(cr, 40, y - 42, w - 80, 84, 24);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
        cairo_fill(cr);
    }
}

void paintSoundLabel(cairo_t* cr, const PaintJob& job, Icon icon, std::string_view chinese,
                     std::string_view english) {
    drawIcon(cr, icon, 30, job.height / 2.0, 40, hexRgb(0xffd45a));
    TextStyle style;
    style.size = 34;
    style.colour = hexRgb(0xfff3c4);
    style.outline = 2;
    // The text starts at 62, to the right of the icon, and the limit of width - 66 leaves 4 free
    // at the right edge.
    leftText(cr, job.lang, say(job.lang, chinese, english), 62, job.height / 2.0, style, job.width - 66);
}

void paintSwitch(cairo_t* cr, const PaintJob& job, bool on) {
    double w = job.width;
    double h = job.height;
    // The corner radius is half the track's height, which makes both ends half circles.
    roundedRect(cr, 2, 4, w - 4, h - 8, (h - 8) / 2);
    setColour(cr, on ? hexRgb(0x2fb34a) : hexRgb(0x5a5a6a), 1);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_stroke(cr);
    // The knob sits at the right for on and at the left for off. Its radius is 4 less than half
    // the track's height, so a rim of track shows above and below it.
    double knobX = on ? w - h / 2 - 2 : h / 2 + 2;
    cairo_arc(cr, knobX, h / 2, h / 2 - 8, 0, 2 * kPi);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // a tick or a cross on the track, so the state does not rest on colour alone
    double markX = on ? h / 2 + 10 : w - h / 2 - 10;
    cairo_new_path(cr);
    if (on) {
        cairo_move_to(cr, markX - 10, h / 2);
        cairo_line_to(cr, markX - 3, h / 2 + 8);
        cairo_line_to(cr, markX + 10, h / 2 - 8);
    } else {
        cairo_move_to(cr, markX - 8, h / 2 - 8);
        cairo_line_to(cr, markX + 8, h / 2 + 8);
        cairo_move_to(cr, markX + 8, h / 2 - 8);
        cairo_line_to(cr, markX - 8, h / 2 + 8);
    }
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_stroke(cr);
}

// The language is passed in separately and job.lang is not used, because these pictures carry
// their language in the file name.
void paintRatingBackground(cairo_t* cr, const PaintJob& job, Lang lang) {
    double w = job.width;
    panel(cr, 0, 0, w, job.height, kPanelBody, kPanelBorder);
    heading(cr, lang, say(lang, "喜欢这个游戏吗？", "Enjoying the game?"), w / 2, 62, 42, w - 60);
    for (int i = 0; i < 5; ++i) {
        // Offsets of -128 to 128 in steps of 64 centre the row of five, with the third star on the
        // middle.
        starPath(cr, w / 2 + (i - 2) * 64, 140, 5, 26, 11, -kPi / 2);
        cairo_set_source_rgb(cr, 1, 0.82, 0.2);
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        cairo_set_source_rgb(cr, 0.6, 0.35, 0);
        cairo_stroke(cr);
    }
    TextStyle text;
    text.size = 26;
    text.colour = hexRgb(0xeae2ff);
    centredText(cr, lang, say(lang, "给我们打个分，说说你的感受吧！", "Please rate it and tell us!"), w / 2,
                196, text, w - 50);
}

// Anything without "_zh.png" counts as English, so a picture with a suffix for a further language
// would be drawn with English words until this is extended.
Lang nameLanguage(std::string_view name) {
    return name.find("_zh.png") != std::string_view::npos ? Lang::Chinese : Lang::English;
}

} // namespace

// Ties each file name to the code that paints it. The names are plain strings that the compiler
// cannot check, so renaming a picture means changing its entry here as well.
void addDialogPainters(PainterTable& table) {
    table.add("playui/pause/background.png", paintPauseBackground);
    table.add("playui/pause/music.png",
              [](cairo_t* cr, const PaintJob& job) { paintPauseIcon(cr, job, kPurple, Icon::Music); });
    table.add("playui/pause/shopping.png",
              [](cairo_t* cr, const PaintJob& job) { paintPauseIcon(cr, job, kOrange, Icon::Bag); });
    table.add("playui/pause/help.png",
              [](cairo_t* cr, const PaintJob& job) { paintPauseIcon(cr, job, kBlue, Icon::Question); });
    table.add("playui/pause/rank.png",
              [](cairo_t* cr, const PaintJob& job) { paintPauseIcon(cr, job, kGreen, Icon::Trophy); });
    // Entry 0 is the strip with nothing pressed; the others follow the button order of
    // kPauseStrip, and `over` does the same for kGameOverStrip.
    const char* pause[] = {"playui/pause/options.png", "playui/pause/homedn.png", "playui/pause/replaydn.png",
                           "playui/pause/continuedn.png"};
    const char* over[] = {"deadui/option.png", "deadui/homedn.png", "deadui/replaydn.png",
                          "deadui/sharedn.png"};
    for (int i = 0; i < 4; ++i) {
        // Shifts the file index to a button index: 0 becomes -1, which matches no button, and 2
        // becomes 1, the Replay button held down.
        int pressed = i - 1;
        // `pressed` is captured by value because the painter is called after this pass of the loop
        // has ended, when a reference would dangle.
        table.add(pause[i], [pressed](cairo_t* cr, const PaintJob& job) {
            paintStrip(cr, job, kPauseButtons, kPauseStrip, pressed);
        });
        table.add(over[i], [pressed](cairo_t* cr, const PaintJob& job) {
            paintStrip(cr, job, kGameOverButtons, kGameOverStrip, pressed);
        });
    }
    const char* lastNew[] = {"prestartui/lastnew/normal.png", "prestartui/lastnew/lastgame.png",
                             "prestartui/lastnew/newgame.png"};
    for (int i = 0; i < 3; ++i) {
        // The same shift as above for two buttons: the idle picture, then Continue and New game
        // held down.
        int pressed = i - 1;
        table.add(lastNew[i], [pressed](cairo_t* cr, const PaintJob& job) {
            paintStrip(cr, job, kContinueOrNewButtons, kContinueStrip, pressed);
        });
    }
    table.add("prestartui/lastnew/bkdlg.png", paintContinueDialog);

    table.add("deadui/bk.png", paintGameOverPanel);
    table.add("deadui/light.png", paintLight);
    table.add("deadui/new.png", paintNewRecord);
    // The margin of 2 on each side, used for the single buttons below too, keeps the button's edge
    // off the picture's border.
    table.add("deadui/rank.png", [](cairo_t* cr, const PaintJob& job) {
        wordButton(cr, job.lang, 2, 2, job.width - 4, job.height - 4, kGreen, say(job.lang, "排行", "Rank"),
                   Icon::Trophy, false);
    });
    table.add("deadui/noeggs.png", [](cairo_t* cr, const PaintJob& job) {
        banner(cr, job.lang, job.width, job.height, kPurple,
               say(job.lang, "没有可以移动的宝石了", "No more moves!"), Icon::Question);
    });
    table.add("againsttime/timeover.png", [](cairo_t* cr, const PaintJob& job) {
        banner(cr, job.lang, job.width, job.height, kRed, say(job.lang, "时间到！", "Time's up!"),
               Icon::Clock);
    });
    table.add("exploreearth/deadstone.png", [](cairo_t* cr, const PaintJob& job) {
        banner(cr, job.lang, job.width, job.height, hexRgb(0x8a5a2a),
               say(job.lang, "石头顶到了最上面！", "The stones reached the top!"), Icon::None);
    });

    table.add("ranklist/modifyname/modifydlg.png", paintNameDialog);
    table.add("ranklist/modifyname/ok.png", [](cairo_t* cr, const PaintJob& job) {
        wordButton(cr, job.lang, 2, 2, job.width - 4, job.height - 4, kGreen, say(job.lang, "确定", "OK"),
                   Icon::None, false);
    });
    table.add("ranklist/modifyname/cancel.png", [](cairo_t* cr, const PaintJob& job) {
        wordButton(cr, job.lang, 2, 2, job.width - 4, job.height - 4, kRed, say(job.lang, "取消", "Cancel"),
                   Icon::None, false);
    });

    table.add("startui/option/bk.png", paintSoundDialog);
    table.add("startui/option/music.png", [](cairo_t* cr, const PaintJob& job) {
        paintSoundLabel(cr, job, Icon::Music, "音乐", "Music");
    });
    table.add("startui/option/effect.png", [](cairo_t* cr, const PaintJob& job) {
        paintSoundLabel(cr, job, Icon::Speaker, "音效", "Effects");
    });
    table.add("startui/option/on.png", [](cairo_t* cr, const PaintJob& job) { paintSwitch(cr, job, true); });
    table.add("startui/option/off.png",
              [](cairo_t* cr, const PaintJob& job) { paintSwitch(cr, job, false); });

    // Registers four pictures for each language. The painters do not capture the suffix; they read
    // the language back from job.name, so both passes add the same code under different names.
    for (const char* suffix : {"_zh.png", "_en.png"}) {
        std::string s(suffix);
        table.add("reputation/pass_barrier_reputation_bg" + s, [](cairo_t* cr, const PaintJob& job) {
            paintRatingBackground(cr, job, nameLanguage(job.name));
        });
        table.add("reputation/pass_barrier_reputation_yes" + s, [](cairo_t* cr, const PaintJob& job) {
            Lang lang = nameLanguage(job.name);
            wordButton(cr, lang, 2, 2, job.width - 4, job.height - 4, kGreen,
                       say(lang, "去评分 领500金币", "Rate: 500 gold"), Icon::Trophy, false);
        });
        // Differs from the button above only in its words: this one does not mention the gold.
        table.add("reputation/pass_barrier_reputation_yes2" + s, [](cairo_t* cr, const PaintJob& job) {
            Lang lang = nameLanguage(job.name);
            wordButton(cr, lang, 2, 2, job.width - 4, job.height - 4, kGreen, say(lang, "去评分", "Rate now"),
                       Icon::Trophy, false);
        });
        table.add("reputation/pass_barrier_reputation_no" + s, [](cairo_t* cr, const PaintJob& job) {
            Lang lang = nameLanguage(job.name);
            wordButton(cr, lang, 2, 2, job.width - 4, job.height - 4, hexRgb(0x6a6a80),
                       say(lang, "以后再说", "Not now"), Icon::None, false);
        });
    }
}

} // namespace glimmerdeep::assetgen
