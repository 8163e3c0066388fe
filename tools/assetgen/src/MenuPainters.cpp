// The start scene's buttons, the shop, the mode selection, the rank list and the recommended-apps page.
#include "Gems.h"
#include "Painter.h"
#include "PropIcons.h"
#include "Widgets.h"

#include <cmath>

namespace glimmerdeep::assetgen {

namespace {

// The shop panel and the rank header use both of these colours. The rank frame takes only the
// border and sets a darker body of its own.
const Rgb kPanelBody = hexRgb(0x2a1d5e);
const Rgb kPanelBorder = hexRgb(0xd9a93a);

// Covers the picture with one word button, leaving a margin of 2 on every side: a picture 200 wide
// gets a body 196 wide. The wording is picked here from job.lang, so callers always pass both
// languages.
void fullButton(cairo_t* cr, const PaintJob& job, Rgb colour, std::string_view chinese,
                std::string_view english, Icon icon) {
    wordButton(cr, job.lang, 2, 2, job.width - 4, job.height - 4, colour, say(job.lang, chinese, english),
               icon, false);
}

// A mode card: the mode's name, a one-line summary and a little picture of what makes the mode different.
void paintModeCard(cairo_t* cr, const PaintJob& job, int mode, std::string_view chineseName,
                   std::string_view englishName, std::string_view chineseLine, std::string_view englishLine) {
    double w = job.width;
    double h = job.height;
    // One card colour per mode, in mode order. The body and border shades are both derived from
    // it, so a card is recoloured in one place.
    Rgb colours[] = {hexRgb(0x5b6a8a), hexRgb(0x9a6a3a), hexRgb(0xc0443a)};
    // mode must be 1, 2 or 3, because it is used as an index without a check. The registrations
    // below pass exactly these values.
    Rgb c = colours[mode - 1];
    panel(cr, 0, 0, w, h, darker(c, 0.35), lighter(c, 0.3));
    // picture on the left
    double px = 100;
    double py = h / 2;
    // With its centre at x 100 and a radius of 66, the dark disc spans x 34 to 166, which keeps it
    // clear of the text area that starts at x 200.
    cairo_arc(cr, px, py, 66, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    if (mode == 1) {
        drawGem(cr, 1, px - 26, py + 22, 20);
        drawGem(cr, 5, px + 26, py + 22, 20);
        // a stone dropping in
        polygonPath(cr, px, py - 22, 7, 24, 0.3);
        cairo_set_source_rgb(cr, 0.5, 0.54, 0.6);
        // Preserving the path lets the stroke below outline the very polygon that was just filled.
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2.5);
        cairo_set_source_rgb(cr, 0.2, 0.22, 0.26);
        cairo_stroke(cr);
    } else if (mode == 2) {
        drawGem(cr, 4, px - 24, py - 22, 18);
        drawGem(cr, 3, px + 24, py - 22, 18);
        // Three stones stand side by side at x 66, 100 and 134. Multiplying the tilt by i leans
        // the outer two in opposite directions and leaves the middle one straight.
        for (int i = -1; i <= 1; ++i) {
            polygonPath(cr, px + i * 34, py + 26, 6, 18, 0.2 * i);
            cairo_set_source_rgb(cr, 0.55, 0.4, 0.25);
            cairo_fill(cr);
        }
        // an arrow pointing up: the stones rise
        cairo_move_to(cr, px, py + 12);
        // The shaft ends at py - 6, inside the head that runs from py - 2 to py - 16, so no gap
        // shows between them. Smaller y is higher in the picture.
        cairo_line_to(cr, px, py - 6);
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_source_rgb(cr, 1, 0.85, 0.3);
        cairo_stroke(cr);
        cairo_move_to(cr, px - 10, py - 2);
        cairo_line_to(cr, px, py - 16);
        cairo_line_to(cr, px + 10, py - 2);
        cairo_close_path(cr);
        // The head has no colour of its own: it is filled with the yellow set for the shaft.
        cairo_fill(cr);
    } else {
        // Mode 3 lands here, being neither 1 nor 2. The gem is drawn after the clock so that it
        // lies on top.
        drawIcon(cr, Icon::Clock, px, py, 84, {1, 1, 1});
        drawGem(cr, 2, px + 40, py + 40, 16);
    }
    // The text is centred between x 200 and w - 20. On a card 640 wide the centre is 410 and the
    // width passed is 400, so the words have x 210 to 610 and stay off the picture disc.
    heading(cr, job.lang, say(job.lang, chineseName, englishName), (200 + w - 20) / 2, h * 0.36, 48, w - 240);
    TextStyle line;
    line.size = 24;
    line.colour = hexRgb(0xf2ecff);
    centredText(cr, job.lang, say(job.lang, chineseLine, englishLine), (200 + w - 20) / 2, h * 0.7, line,
                w - 240);
}

// Paints only the fixed background of the shop. Positions that must meet the game's labels and
// buttons are written in canvas coordinates and go through px and py; plain numbers are picture
// coordinates. Later shapes cover earlier ones, so the panel comes first and the icons come after
// their discs.
void paintShopPanel(cairo_t* cr, const PaintJob& job) {
    double w = job.width;
    double h = job.height;
    // the picture is centred at (347, 793) on the canvas: canvas point (x, y) is (x - 27, 1118 - y) here
    auto px = [](double x) { return x - 27; };
    // Canvas y grows upwards and picture y downwards, hence the subtraction: canvas (140, 1024)
    // becomes (113, 94). The offsets 27 and 1118 hold for a picture of 640 by 650 with that
    // centre; another size needs new offsets, or the labels drift off the artwork.
    auto py = [](double y) { return 1118 - y; };
    panel(cr, 0, 0, w, h, kPanelBody, kPanelBorder);
    // header: my gold (label at (164, 1024)) and the counts of the props I own (labels at x 277 + 108 i)
    roundedRect(cr, 16, 16, w - 32, 120, 24);
    // The header strip covers picture y 16 to 136, which takes in both the gold line at y 94 and
    // the captions around y 46 to 63.
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    // The coin's centre lies 24 to the left of the gold label's position at canvas x 164.
    coin(cr, px(140), py(1024), 16);
    TextStyle small;
    small.size = 20;
    small.colour = hexRgb(0xfff3c4);
    leftText(cr, job.lang, say(job.lang, "我的金币", "My gold"), px(60), py(1072), small, 130);
    for (int k = 0; k < 4; ++k) {
        // Each icon sits 24 left of its count label. For k = 0 that is 277 - 27 - 24 = 226, and
        // for k = 3 it is 550.
        double x = px(277 + 108 * k) - 24;
        double y = py(1069) + 14;
        cairo_arc(cr, x, y, 20, 0, 2 * kPi);
        setColour(cr, propColour(k), 1);
        cairo_fill(cr);
        drawPropIcon(cr, k, x, y, 34);
        // Working on a copy keeps the size of 18 for the multiplication sign away from the caption
        // style. The sign is the same in both languages, so it is drawn with Lang::English
        // whatever the job says.
        TextStyle times = small;
        times.size = 18;
        centredText(cr, Lang::English, "x", x + 20, y + 16, times);
    }
    // one row per prop, its buy button at (596, 872 - 112 i)
    const struct {
        // The order of the rows must match the prop numbers taken by propColour and drawPropIcon,
        // because one index k selects the texts, the colour and the icon.
        std::string_view chineseName, englishName, chineseLine, englishLine;
    } rows[] = {{"锤子", "Hammer", "敲碎一颗宝石", "Smashes one piece"},
                {"炸弹", "Bomb", "炸掉周围 3×3", "Blasts a 3×3 block"},
                {"十字炸弹", "Cross bomb", "清除一行和一列", "Clears a row and a column"},
                {"重排", "Reshuffle", "重新排列所有宝石", "Redraws the whole board"}};
    for (int k = 0; k < 4; ++k) {
        // The rows are centred at picture y 246, 358, 470 and 582, level with the buy buttons.
        // They are 100 high at a step of 112, so 12 remain free between two of them.
        double y = py(872 - 112 * k);
        roundedRect(cr, 20, y - 50, w - 40, 100, 24);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
        cairo_fill(cr);
        cairo_arc(cr, 76, y, 40, 0, 2 * kPi);
        setColour(cr, propColour(k), 1);
        cairo_fill(cr);
        drawPropIcon(cr, k, 76, y, 60);
        TextStyle name;
        name.size = 30;
        name.colour = hexRgb(0xfff3c4);
        // The text starts at x 132, beyond the disc that ends at 116. Its width of 330 ends at
        // 462, well before the buy button, whose centre is at picture x 569.
        leftText(cr, job.lang, say(job.lang, rows[k].chineseName, rows[k].englishName), 132, y - 16, name,
                 330);
        TextStyle line;
        line.size = 20;
        line.colour = hexRgb(0xd8ccff);
        line.shadow = false;
        leftText(cr, job.lang, say(job.lang, rows[k].chineseLine, rows[k].englishLine), 132, y + 22, line,
                 340);
    }
}

void paintPriceButton(cairo_t* cr, const PaintJob& job) {
    // the coin and the price are children the shop adds; the button is the plain body
    buttonBody(cr, 2, 2, job.width - 4, job.height - 4, hexRgb(0x2fb34a), false);
}

void paintRankHeader(cairo_t* cr, const PaintJob& job) {
    // a full-screen overlay: the header with the player's own name, rank and score (values at x 407) and
    // the tab bar behind the tabs at y 900; canvas y up, picture y down
    double h = job.height;
    // The panel covers canvas y 1138 down to 948, which encloses the three lines at 1075, 1025 and
    // 975. In a picture 1280 high its top edge is at y 142.
    panel(cr, 60, h - 1138, 600, 190, kPanelBody, kPanelBorder);
    TextStyle caption;
    caption.size = 26;
    caption.colour = hexRgb(0xfff3c4);
    // The captions are aligned to the right at x 328, so captions of any length end 9 before the
    // value plates, which begin at x 337.
    rightText(cr, job.lang, say(job.lang, "我的名字:", "My name:"), 328, h - 1075, caption, 200);
    rightText(cr, job.lang, say(job.lang, "我的排名:", "My rank:"), 328, h - 1025, caption, 200);
    rightText(cr, job.lang, say(job.lang, "我的分数:", "My score:"), 328, h - 975, caption, 200);
    // the values are centred at x 407 by the game, in dark grey, on light plates
    for (double y : {1075.0, 1025.0, 975.0}) {
        // The plates use the same three canvas heights as the captions. At 40 high and 50 apart
        // they leave 10 between them, and moving a line means changing both places.
        roundedRect(cr, 407 - 70, h - y - 20, 140, 40, 12);
        cairo_set_source_rgba(cr, 1, 0.97, 0.9, 0.92);
        cairo_fill(cr);
    }
    drawIcon(cr, Icon::Trophy, 120, h - 1025, 80, hexRgb(0xffd45a));
    // The bar is 88 high around canvas y 900, from 944 down to 856, so it begins 4 below the
    // header panel.
    roundedRect(cr, 100, h - 900 - 44, 520, 88, 30);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
}

void paintRankFrame(cairo_t* cr, const PaintJob& job) {
    // the frame around the 509 by 619 list centred at (360, 490)
    double h = job.height;
    // Half the list width and a margin of 20 are taken from the centre: 360 - 254.5 - 20 = 85.5.
    // Dividing by 2.0 keeps the half that an integer division would lose.
    double x = 360 - 509 / 2.0 - 20;
    // The upper edge of the list is its centre plus half its height in canvas terms. In a picture
    // 1280 high that is 1280 - 799.5 - 20 = 460.5.
    double y = h - (490 + 619 / 2.0) - 20;
    // The 40 added to each size is the margin of 20 on both sides, and must change together with
    // the 20 in x and y.
    panel(cr, x, y, 509 + 40, 619 + 40, hexRgb(0x1e1648), kPanelBorder);
}

// Paints either state of a tab. Body and text keep the same place in both states, so the label
// does not jump when one picture replaces the other.
void paintTab(cairo_t* cr, const PaintJob& job, bool selected, std::string_view chinese,
              std::string_view english) {
    Rgb c = selected ? hexRgb(0xf08a24) : hexRgb(0x4a3f7a);
    buttonBody(cr, 2, 2, job.width - 4, job.height - 4, c, !selected);
    TextStyle style;
    style.size = 30;
    style.colour = selected ? Rgb{1, 1, 1} : hexRgb(0xc8c0e8);
    style.outline = 2;
    // Taking the outline from the body colour makes it suit both the orange and the violet tab
    // without a second choice.
    style.outlineColour = darker(c, 0.6);
    centredText(cr, job.lang, say(job.lang, chinese, english), job.width / 2.0, job.height / 2.0 - 1, style,
                job.width - 24);
}

// Own row and other rows share one geometry; self changes only the colours and adds the star.
void paintRankRow(cairo_t* cr, const PaintJob& job, bool self) {
    double w = job.width;
    double h = job.height;
    roundedRect(cr, 2, 3, w - 4, h - 6, 20);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    Rgb top = self ? hexRgb(0xfff0b0) : hexRgb(0xf2eefc);
    Rgb bottom = self ? hexRgb(0xffd060) : hexRgb(0xd6d0ea);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    // The context holds its own reference to the pattern, so destroying it after the fill releases
    // only this function's reference.
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // The outline is drawn on the path kept by the fill, so nothing may start a new path in
    // between.
    cairo_set_line_width(cr, 3);
    setColour(cr, self ? hexRgb(0xe08a00) : hexRgb(0x8a80b0), 1);
    cairo_stroke(cr);
    // a soft well behind the rank at x 50, where the medals and rank digits go
    cairo_arc(cr, 50, h / 2, 30, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.07);
    cairo_fill(cr);
    if (self) {
        // Starting at -kPi / 2 turns the first point of the star upwards, since picture y grows
        // downwards.
        starPath(cr, w - 24, h / 2, 5, 15, 7, -kPi / 2);
        cairo_set_source_rgb(cr, 1, 0.55, 0.1);
        cairo_fill(cr);
    }
}

// The ribbon is painted before the disc, so that the disc hides its lower end. The colour picked
// by rank drives the gradient, the rim and the digit's outline.
void paintMedal(cairo_t* cr, const PaintJob& job) {
    // ranks 1 to 3 get gold, silver and bronze; rank 0 a plain ribbon
    Rgb colours[] = {hexRgb(0x8a80b0), hexRgb(0xffc928), hexRgb(0xc8d0dc), hexRgb(0xd08a4a)};
    // job.number is the index and has to be 0 to 3.
    Rgb c = colours[job.number];
    double cx = job.width / 2.0;
    double cy = job.height / 2.0 + 3;
    // The ribbon narrows from 28 wide at the top to 8 at cy. It ends inside the disc, whose upper
    // edge is at cy - 18.
    cairo_move_to(cr, cx - 14, 2);
    cairo_line_to(cr, cx - 4, cy);
    cairo_line_to(cr, cx + 4, cy);
    cairo_line_to(cr, cx + 14, 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.85, 0.2, 0.25);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + 4, 22, 0, 2 * kPi);
    // The small inner circle is shifted up and left of the disc's centre, which puts the highlight
    // there and makes the disc look domed.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - 7, cy - 4, 2, cx, cy + 4, 22);
    Rgb l = lighter(c, 0.5);
    cairo_pattern_add_color_stop_rgb(g, 0, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(g, 1, darker(c, 0.3).r, darker(c, 0.3).g, darker(c, 0.3).b);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 2.5);
    setColour(cr, darker(c, 0.5), 1);
    cairo_stroke(cr);
    // Rank 0 stays without a digit.
    if (job.number > 0) {
        TextStyle style;
        style.size = 26;
        style.colour = {1, 1, 1};
        style.outline = 2;
        style.outlineColour = darker(c, 0.6);
        centredText(cr, Lang::English, std::to_string(job.number), cx, cy + 4, style);
    }
}

} // namespace

// Registers this family's pictures under their manifest patterns. The lambdas capture nothing, so
// a picture depends only on its job. Patterns are compared as whole strings, so each must be
// spelled exactly as in the manifest, with "%d" left in place. Adding a pattern twice keeps the
// later painter.
void addMenuPainters(PainterTable& table) {
    table.add("startui/start.png", [](cairo_t* cr, const PaintJob& job) {
        fullButton(cr, job, hexRgb(0x2fb34a), "开始游戏", "Play", Icon::Play);
    });
    table.add("startui/shopping.png", [](cairo_t* cr, const PaintJob& job) {
        fullButton(cr, job, hexRgb(0xf08a24), "商店", "Shop", Icon::Bag);
    });
    table.add("startui/option.png", [](cairo_t* cr, const PaintJob& job) {
        fullButton(cr, job, hexRgb(0x2f7de1), "设置", "Settings", Icon::Speaker);
    });
    // The radius comes from the width alone: 100 wide gives 42. The picture therefore has to be
    // about as tall as it is wide.
    table.add("startui/feedbk.png", [](cairo_t* cr, const PaintJob& job) {
        iconButton(cr, job.width / 2.0, job.height / 2.0 - 2, job.width / 2.0 - 8, hexRgb(0x17a59b),
                   Icon::Chat);
    });
    table.add("startui/share.png", [](cairo_t* cr, const PaintJob& job) {
        iconButton(cr, job.width / 2.0, job.height / 2.0 - 2, job.width / 2.0 - 8, hexRgb(0x9a4fd8),
                   Icon::Share);
    });
    table.add("startui/moregame.png", [](cairo_t* cr, const PaintJob& job) {
        fullButton(cr, job, hexRgb(0xd8436a), "更多游戏", "More", Icon::More);
    });

    table.add("startui/shopping/bk1.png", paintShopPanel);
    // The back button of the recommended-apps page repeats these calls and numbers, so a change
    // here must be made there too if both are to look alike.
    table.add("startui/shopping/back.png", [](cairo_t* cr, const PaintJob& job) {
        buttonBody(cr, 2, 2, job.width - 4, job.height - 4, hexRgb(0x6a4bd8), false);
        drawIcon(cr, Icon::Back, job.width / 2.0, job.height / 2.0 - 3, 44, {1, 1, 1});
    });
    table.add("startui/shopping/btn.png", paintPriceButton);
    table.add("startui/shopping/gold.png", [](cairo_t* cr, const PaintJob& job) {
        coin(cr, job.width / 2.0, job.height / 2.0 - 1, job.width / 2.0 - 2);
    });
    table.add("startui/shopping/goldbtn.png", [](cairo_t* cr, const PaintJob& job) {
        fullButton(cr, job, hexRgb(0xe0a010), "免费金币", "Free gold", Icon::Download);
    });

    table.add("prestartui/model.png", [](cairo_t* cr, const PaintJob& job) {
        heading(cr, job.lang, say(job.lang, "选择模式", "Choose a Mode"), job.width / 2.0, job.height / 2.0,
                58, job.width - 20);
    });
    // The mode number chooses the card's colour and drawing, so it must agree with the texts
    // beside it. The count of six swaps is part of the painted words, and a new value means
    // painting the picture again.
    table.add("prestartui/deadrock.png", [](cairo_t* cr, const PaintJob& job) {
        paintModeCard(cr, job, 1, "死亡巨石", "Dead Rock", "每六步落下一块石头",
                      "A stone drops every 6 swaps");
    });
    table.add("prestartui/exploreearth.png", [](cairo_t* cr, const PaintJob& job) {
        paintModeCard(cr, job, 2, "地心探险", "Explore Earth", "石头从下面一排排升起",
                      "Stones rise from below");
    });
    // The sixty seconds are painted into the picture in both languages and do not follow any
    // setting.
    table.add("prestartui/againsttime.png", [](cairo_t* cr, const PaintJob& job) {
        paintModeCard(cr, job, 3, "争分夺秒", "Against Time", "六十秒内得分越多越好",
                      "Score all you can in 60 s");
    });

    table.add("ranklist/bk1.png", paintRankHeader);
    table.add("ranklist/bk3.png", paintRankFrame);
    // Every tab has two pictures, one for each state. Both entries of a pair must carry the same
    // words.
    table.add("ranklist/myranks.png",
              [](cairo_t* cr, const PaintJob& job) { paintTab(cr, job, true, "我的排名", "My Rank"); });
    table.add("ranklist/myrankn.png",
              [](cairo_t* cr, const PaintJob& job) { paintTab(cr, job, false, "我的排名", "My Rank"); });
    table.add("ranklist/totalranks.png",
              [](cairo_t* cr, const PaintJob& job) { paintTab(cr, job, true, "总排行", "Top Players"); });
    table.add("ranklist/totalrankn.png",
              [](cairo_t* cr, const PaintJob& job) { paintTab(cr, job, false, "总排行", "Top Players"); });
    table.add("ranklist/modifynormal.png", [](cairo_t* cr, const PaintJob& job) {
        fullButton(cr, job, hexRgb(0x17a59b), "改名", "Rename", Icon::Pencil);
    });
    table.add("ranklist/otherrank.png",
              [](cairo_t* cr, const PaintJob& job) { paintRankRow(cr, job, false); });
    table.add("ranklist/selfrank.png", [](cairo_t* cr, const PaintJob& job) { paintRankRow(cr, job, true); });
    // The one pattern with a number here: "%d" arrives as job.number and is the rank that
    // paintMedal uses.
    table.add("ranklist/no%d.png", paintMedal);
    table.add("ranklist/cursor.png", [](cairo_t* cr, const PaintJob& job) {
        cairo_rectangle(cr, 0, 0, job.width, job.height);
        cairo_set_source_rgb(cr, 0.2, 0.15, 0.05);
        cairo_fill(cr);
    });

    table.add("PublicRes/MoreExciting/Title.png", [](cairo_t* cr, const PaintJob& job) {
        heading(cr, job.lang, say(job.lang, "更多精彩", "More Games"), job.width / 2.0, job.height / 2.0, 50,
                job.width - 20);
    });
    table.add("PublicRes/MoreExciting/Back.png", [](cairo_t* cr, const PaintJob& job) {
        buttonBody(cr, 2, 2, job.width - 4, job.height - 4, hexRgb(0x6a4bd8), false);
        drawIcon(cr, Icon::Back, job.width / 2.0, job.height / 2.0 - 3, 44, {1, 1, 1});
    });
    table.add("PublicRes/MoreExciting/DownLoad.png", [](cairo_t* cr, const PaintJob& job) {
        fullButton(cr, job, hexRgb(0x2fb34a), "下载", "Get", Icon::Download);
    });
    table.add("PublicRes/MoreExciting/Line.png", [](cairo_t* cr, const PaintJob& job) {
        // All three stops share one colour and only the opacity changes, so the line fades out at
        // both ends. At 600 wide it is strongest at x 300 with 0.8 and has 0.4 at x 150.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, job.width, 0);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.5, 0.45, 0.7, 0);
        cairo_pattern_add_color_stop_rgba(g, 0.5, 0.5, 0.45, 0.7, 0.8);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.5, 0.45, 0.7, 0);
        cairo_set_source(cr, g);
        // Paint fills the whole surface without a path, so the picture's height is the thickness
        // of the line.
        cairo_paint(cr);
        cairo_pattern_destroy(g);
    });
    table.add("PubLogo.png", [](cairo_t* cr, const PaintJob& job) {
        roundedRect(cr, 2, 2, job.width - 4, job.height - 4, 14);
        setColour(cr, hexRgb(0x2a1d5e), 0.9);
        cairo_fill(cr);
        // The gem reaches from x 10 to 38, and the text begins at 44. The width passed for the
        // text, job.width - 50, leaves 6 free on the right.
        drawGem(cr, 5, 24, job.height / 2.0, 14);
        TextStyle style;
        style.size = 17;
        style.colour = hexRgb(0xfff0a8);
        leftText(cr, Lang::English, "Zelmora", 44, job.height / 2.0, style, job.width - 50);
    });
}

} // namespace glimmerdeep::assetgen
