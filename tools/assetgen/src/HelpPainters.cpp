// The rules of each mode in a few illustrated lines. The dialog puts a close button at (532, 426) in the
// picture (y up), so the title keeps clear of the top right corner.
#include "Gems.h"
#include "Painter.h"
#include "Widgets.h"

#include <cmath>
#include <vector>

namespace glimmerdeep::assetgen {

namespace {

enum class Picture { Swap, Specials, Stone, RisingStones, Clock, Cascade, End };

void miniStone(cairo_t* cr, double cx, double cy, double r) {
    polygonPath(cr, cx, cy, 7, r, 0.3);
    cairo_set_source_rgb(cr, 0.5, 0.54, 0.6);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.2, 0.22, 0.26);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - r * 0.3, cy - r * 0.5);
    cairo_line_to(cr, cx, cy);
    cairo_line_to(cr, cx - r * 0.1, cy + r * 0.5);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_stroke(cr);
}

void drawPicture(cairo_t* cr, Picture picture, double cx, double cy) {
    switch (picture) {
    case Picture::Swap:
        drawGem(cr, 1, cx - 18, cy, 15);
        drawGem(cr, 5, cx + 18, cy, 15);
        cairo_new_path(cr);
        // Angles grow clockwise here because y points down, so going from 1.15 to 1.85 pi passes
        // over the top: an arch above the two gems, peaking at cy - 22.
        cairo_arc(cr, cx, cy - 4, 18, kPi * 1.15, kPi * 1.85);
        cairo_set_line_width(cr, 3);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_stroke(cr);
        break;
    case Picture::Specials:
        drawGem(cr, 3, cx - 24, cy, 12);
        drawRainbowOrb(cr, cx, cy, 13, 1);
        drawGem(cr, 4, cx + 24, cy, 12);
        break;
    case Picture::Stone:
        miniStone(cr, cx, cy, 20);
        break;
    case Picture::RisingStones:
        miniStone(cr, cx - 14, cy + 8, 13);
        miniStone(cr, cx + 14, cy + 8, 13);
        cairo_move_to(cr, cx, cy - 8);
        // y grows downward, so this bar runs upward from the stones.
        cairo_line_to(cr, cx, cy - 24);
        cairo_set_line_width(cr, 4);
        cairo_set_source_rgb(cr, 1, 0.85, 0.3);
        cairo_stroke(cr);
        break;
    case Picture::Clock:
        drawIcon(cr, Icon::Clock, cx, cy, 42, hexRgb(0x9fe0ff));
        break;
    case Picture::Cascade:
        for (int i = 0; i < 3; ++i) {
            // Steps 16 right and 10 up each time, from (-16, +10) through the centre to (+16,
            // -10).
            drawGem(cr, 6, cx - 16 + i * 16, cy + 10 - i * 10, 10);
        }
        break;
    case Picture::End:
        drawIcon(cr, Icon::Trophy, cx, cy, 40, hexRgb(0xffd45a));
        break;
    }
}

// The texts are views and own nothing, so they must point at storage that outlives the painting,
// as the string literals below do.
struct Rule {
    Picture picture;
    std::string_view chinese;
    std::string_view english;
};

// Stacks one box per rule, 80 high with a gap of 10, starting at y = 100. Four rules end at 100 +
// 3 * 90 + 80 = 450; the height is not checked against the picture, so a fifth rule needs 540.
void paintHelp(cairo_t* cr, const PaintJob& job, std::string_view chineseTitle, std::string_view englishTitle,
               const std::vector<Rule>& rules) {
    double w = job.width;
    double h = job.height;
    panel(cr, 0, 0, w, h, hexRgb(0x2a1d5e), hexRgb(0xd9a93a));
    // The x works out as w / 2 - 35: in a picture 600 wide the title is placed at 265 instead of
    // 300.
    heading(cr, job.lang, say(job.lang, chineseTitle, englishTitle), (w - 90) / 2 + 10, 50, 42, w - 180);
    double y = 100;
    TextStyle text;
    text.size = 22;
    text.colour = hexRgb(0xf2ecff);
    for (const auto& rule : rules) {
        roundedRect(cr, 24, y, w - 48, 80, 18);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_fill(cr);
        drawPicture(cr, rule.picture, 72, y + 40);
        std::string_view words = say(job.lang, rule.chinese, rule.english);
        double textHeight = paragraphHeight(cr, job.lang, words, w - 160, text);
        // Centres the words in the box: a paragraph 50 high starts 15 below the box's top. Above
        // 80 the offset turns negative and the text spills out at both ends, so keep rules short
        // in both languages.
        paragraph(cr, job.lang, words, 120, y + (80 - textHeight) / 2, w - 160, text);
        y += 90;
    }
}

// Opens all three help pages, so a change of wording here shows in each mode.
const Rule kSwapRule{Picture::Swap, "交换相邻的宝石，横竖连成三个或更多就能消除。",
                     "Swap two neighbours to line up three or more alike."};
const Rule kSpecialRule{Picture::Specials, "连成四个得条纹宝石，连成五个得彩虹球。",
                        "Four in a row make a striped piece, five a rainbow orb."};

} // namespace

// Each page is one painter for both languages: the generator runs it once per stored path, and
// job.lang picks the text. The counts in the rules, such as six swaps for a stone, are plain
// words, so a change in play means editing the Chinese and the English together.
void addHelpPainters(PainterTable& table) {
    table.add("playui/help/helptext.png", [](cairo_t* cr, const PaintJob& job) {
        paintHelp(
            cr, job, "死亡巨石", "Dead Rock",
            {kSwapRule,
             kSpecialRule,
             {Picture::Stone, "每交换六次会落下一块石头，用特殊宝石和道具打碎它。",
              "Every sixth swap drops a stone. Break it with specials and props."},
             {Picture::End, "没有可以交换的宝石时，游戏结束。", "When no swap is left, the game is over."}});
    });
    table.add("exploreearth/helptext.png", [](cairo_t* cr, const PaintJob& job) {
        paintHelp(
            cr, job, "地心探险", "Explore Earth",
            {kSwapRule,
             {Picture::RisingStones, "每交换八次，最下面会升起一排石头。",
              "Every eighth swap pushes a row of stones up from below."},
             {Picture::Stone, "在石头旁边消除宝石，就能敲裂石头。",
              "Clearing pieces next to a stone cracks it."},
             {Picture::End, "石头被顶出最上面，游戏结束。", "A stone pushed off the top ends the game."}});
    });
    table.add("againsttime/help/helptext.png", [](cairo_t* cr, const PaintJob& job) {
        paintHelp(cr, job, "争分夺秒", "Against Time",
                  {kSwapRule,
                   {Picture::Clock, "时间条一直在减少，用完游戏就结束。",
                    "The clock drains; when it is empty, time is up."},
                   {Picture::Clock, "消除带时钟的宝石，时间增加三秒。",
                    "Clear a clock piece to win three more seconds."},
                   {Picture::Cascade, "连锁消除越多，得分越高！", "Longer cascades score more points!"}});
    });
}

} // namespace glimmerdeep::assetgen
