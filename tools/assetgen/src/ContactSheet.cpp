/*
 * Lays thumbnails out on one large canvas in a grid of fixed cells. The constructor sizes the
 * canvas from the expected number of pictures, and each add fills the next cell with a
 * checkerboard, the scaled picture and its label.
 */
#include "ContactSheet.h"

#include "Draw.h"
#include "Text.h"

#include <algorithm>

namespace glimmerdeep::assetgen {

ContactSheet::ContactSheet(int pictureCount) {
    // Rounds up, so 13 pictures take (13 + 11) / 12 = 2 rows; the max below keeps one row when
    // there are none.
    int rows = (pictureCount + kColumns - 1) / kColumns;
    m_sheet = std::make_unique<Canvas>(kColumns * kCellWidth, std::max(1, rows) * kCellHeight);
    cairo_t* cr = m_sheet->cr();
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.19);
    cairo_paint(cr);
}

void ContactSheet::add(const Canvas& picture, const std::string& label) {
    cairo_t* cr = m_sheet->cr();
    // The thumbnail is centred across its cell with (170 - 150) / 2 = 10 on each side: m_next = 13
    // is column 1, row 1, at (180, 206).
    double x = (m_next % kColumns) * kCellWidth + (kCellWidth - kThumb) / 2.0;
    double y = (m_next / kColumns) * kCellHeight + 6.0;
    ++m_next;

    // a checkerboard behind the thumbnail shows which parts are transparent
    cairo_save(cr);
    cairo_rectangle(cr, x, y, kThumb, kThumb);
    cairo_clip(cr);
    for (int cy = 0; cy < kThumb; cy += 10) {
        for (int cx = 0; cx < kThumb; cx += 10) {
            bool dark = ((cx + cy) / 10) % 2 == 0;
            cairo_set_source_rgb(cr, dark ? 0.42 : 0.55, dark ? 0.42 : 0.55, dark ? 0.45 : 0.58);
            cairo_rectangle(cr, x + cx, y + cy, 10, 10);
            cairo_fill(cr);
        }
    }
    // The limit of 1 keeps small pictures at their own size; 300 by 600 scales by 0.25 to 75 by
    // 150.
    double scale = std::min(1.0, std::min(static_cast<double>(kThumb) / picture.width(),
                                          static_cast<double>(kThumb) / picture.height()));
    double w = picture.width() * scale;
    double h = picture.height() * scale;
    cairo_translate(cr, x + (kThumb - w) / 2, y + (kThumb - h) / 2);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    // Drops the clip and the scale, either of which would spoil the label drawn below the square.
    cairo_restore(cr);

    TextStyle style;
    style.size = 11;
    style.bold = false;
    style.shadow = false;
    style.colour = {0.92, 0.92, 0.95};
    paragraph(cr, Lang::English, label, x - 8, y + kThumb + 3, kThumb + 16, style);
}

} // namespace glimmerdeep::assetgen
