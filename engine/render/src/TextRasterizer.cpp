/*
 * Lays out UTF-8 text in fonts found through fontconfig and draws it with FreeType into a white
 * bitmap whose alpha is the glyph coverage. Measuring and rendering share one layout step, so a
 * measured size is the size of the bitmap. Layout picks a face for each character, places glyphs
 * along a pen position and wraps lines; rendering then aligns those lines in the box and copies
 * the coverage. Opened faces, family matches and fallbacks are cached for the life of the object.
 * Faces are shared between styles, so the size has to be set before a face is used.
 */
#include "engine/render/TextRasterizer.hpp"

#include "base/Utf8.h"
#include "engine/Logger.hpp"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace engine::render {

namespace {

// The face is kept per glyph, because fallback fonts can mix within a line. It is borrowed from
// Impl::faces.
struct PlacedGlyph {
    FT_Face face = nullptr;
    FT_UInt index = 0;
    float x = 0.f; // pen position within the line
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    // Pen position after the last glyph, trailing spaces included.
    float width = 0.f;
};

// The lines of a text and the size of its bitmap. A fixed box sets width and height, so the lines
// can be larger than the bitmap.
struct Layout {
    std::vector<Line> lines;
    float ascender = 0.f;
    int lineHeight = 0;
    int width = 0;
    int height = 0;
};

} // namespace

struct TextRasterizer::Impl {
    FT_Library library = nullptr;
    FcConfig* config = nullptr;
    // The owner of the faces; the other maps only borrow them. A null entry records a file that
    // failed to open, so it is not tried again.
    std::map<std::pair<std::string, int>, FT_Face> faces;          // by file and face index
    std::map<std::string, FT_Face> primary;                        // by family name
    std::map<std::pair<std::string, char32_t>, FT_Face> fallbacks; // by family name and character
    std::map<FT_Face, float> sizes;                                // size last set on a face
    std::map<FT_Face, std::string> files;

    // Faces go before the library they belong to. Only the owning map is walked: one face can
    // stand in primary and in several fallbacks, and must be released once.
    ~Impl() {
        for (auto& [key, face] : faces) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
        if (config != nullptr) {
            FcConfigDestroy(config);
        }
    }

    // The index is part of the key because one collection file can hold several fonts.
    FT_Face openFace(const std::string& file, int index) {
        const auto key = std::make_pair(file, index);
        if (auto it = faces.find(key); it != faces.end()) {
            return it->second;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), index, &face) != 0) {
            logWarning("TextRasterizer: cannot open font %s", file.c_str());
            face = nullptr;
        }
        faces[key] = face;
        if (face != nullptr) {
            files[face] = file;
        }
        return face;
    }

    // fontconfig's best match for the family, covering the character when one is given.
    FT_Face match(const std::string& family, char32_t character) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        if (character != 0) {
            FcCharSet* charset = FcCharSetCreate();
            FcCharSetAddChar(charset, character);
            FcPatternAddCharSet(pattern, FC_CHARSET, charset);
            // The pattern keeps its own reference, so this drops only ours.
            FcCharSetDestroy(charset);
        }
        // Both substitutions must come before the match: they add the configured aliases and fill
        // in the defaults it compares.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(config, pattern, &result);
        FT_Face face = nullptr;
        // The best match can still lack the family or the character, which is why faceFor checks
        // the glyph again.
        if (found != nullptr) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(found, FC_INDEX, 0, &index);
                // The file string belongs to found, so it is used before that pattern is
                // destroyed.
                face = openFace(reinterpret_cast<const char*>(file), index);
            }
            FcPatternDestroy(found);
        }
        FcPatternDestroy(pattern);
        return face;
    }

    // A name with a slash or a font file ending is first opened as a file, and if that fails it is
    // matched as a family name. The result is remembered even when null, so a missing font costs
    // one search.
    FT_Face primaryFace(const std::string& family) {
        if (auto it = primary.find(family); it != primary.end()) {
            return it->second;
        }
        FT_Face face = nullptr;
        const bool looksLikeFile = family.find('/') != std::string::npos || family.ends_with(".ttf") ||
                                   family.ends_with(".otf") || family.ends_with(".ttc");
        if (looksLikeFile) {
            face = openFace(family, 0);
        }
        if (face == nullptr) {
            face = match(family, 0);
        }
        primary[family] = face;
        return face;
    }

    // Prefers the primary font and searches for another only if it lacks the character. The answer
    // is cached per family and character, since a fontconfig match is slow. Null comes back only
    // when there is no primary face and no match has the character either.
    FT_Face faceFor(const std::string& family, char32_t character) {
        FT_Face face = primaryFace(family);
        if (face != nullptr && FT_Get_Char_Index(face, character) != 0) {
            return face;
        }
        const auto key = std::make_pair(family, character);
        if (auto it = fallbacks.find(key); it != fallbacks.end()) {
            return it->second;
        }
        FT_Face other = match(family, character);
        if (other == nullptr || FT_Get_Char_Index(other, character) == 0) {
            other = face; // nobody has it: the primary font's missing-glyph box
        }
        fallbacks[key] = other;
        return other;
    }

    // Skips the FreeType call when the face already has this size, so it is cheap to call before
    // each glyph.
    void setSize(FT_Face face, float size) {
        auto it = sizes.find(face);
        if (it != sizes.end() && it->second == size) {
            return;
        }
        // FreeType takes the size in 64ths of a point, so 18.5 becomes 1184. At 72 dpi a point is
        // one pixel, and the width of 0 means the same as the height.
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64.f)), 72, 72);
        sizes[face] = size;
    }

    // Pen movement in pixels. A glyph that does not load takes no room.
    float advance(FT_Face face, FT_UInt index, float size) {
        setSize(face, size);
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) {
            return 0.f;
        }
        return static_cast<float>(face->glyph->advance.x) / 64.f;
    }

    // Breaks the text into lines and works out the bitmap's size. Empty text gives no lines and a
    // height of 0 unless the height is fixed, while a final newline does add an empty line. With
    // no primary font, only the fixed box is returned.
    Layout layout(const std::string& text, const TextStyle& style) {
        Layout out;
        const float size = std::max(style.fontSize, 1.f);
        FT_Face main = primaryFace(style.fontName);
        if (main == nullptr) {
            out.width = std::max(style.fixedWidth, 0);
            out.height = std::max(style.fixedHeight, 0);
            return out;
        }
        setSize(main, size);
        out.ascender = static_cast<float>(main->size->metrics.ascender) / 64.f;
        out.lineHeight = static_cast<int>(std::ceil(static_cast<float>(main->size->metrics.height) / 64.f));

        const std::u32string chars = base::utf8::decode(text);
        const float wrapWidth = static_cast<float>(style.fixedWidth);
        Line line;
        int lastSpace = -1; // glyph index in line.glyphs of the last space
        FT_Face previousFace = nullptr;
        FT_UInt previousIndex = 0;
        // A space index and a kerning partner mean something only within their own line, so both
        // are reset with it.
        auto finishLine = [&](Line& l) {
            out.lines.push_back(std::move(l));
            l = Line{};
            lastSpace = -1;
            previousFace = nullptr;
        };
        if (!chars.empty()) {
            for (char32_t c : chars) {
                if (c == U'\n') {
                    finishLine(line);
                    continue;
                }
                if (c == U'\r') {
                    continue;
                }
                FT_Face face = faceFor(style.fontName, c);
                const FT_UInt index = FT_Get_Char_Index(face, c);
                float pen = line.width;
                // Kerning pairs exist only within one font, and glyph 0 is the missing-glyph box.
                if (previousFace == face && FT_HAS_KERNING(face) && previousIndex != 0 && index != 0) {
                    FT_Vector kern{};
                    setSize(face, size);
                    if (FT_Get_Kerning(face, previousIndex, index, FT_KERNING_DEFAULT, &kern) == 0) {
                        pen += static_cast<float>(kern.x) / 64.f;
                    }
                }
                const float step = advance(face, index, size);
                // A space does not start a new line, so trailing spaces may run past the width.
                // The first glyph of a line is accepted even when it is too wide; otherwise a
                // narrow box would produce empty lines.
                if (wrapWidth > 0.f && !line.glyphs.empty() && pen + step > wrapWidth && c != U' ') {
                    Line next;
                    // A space at index 0 does not count, as breaking there would leave an empty
                    // line. With no usable space, the break comes right before the current
                    // character.
                    if (lastSpace > 0 && !style.breakAnywhere) {
                        // Carry the word after the last space over; the space itself ends the line.
                        const std::size_t space = static_cast<std::size_t>(lastSpace);
                        // Distance by which the carried word moves left. With glyphs 20 wide and a
                        // limit of 110, "ab cdef" breaks at e: shift is 60, c and d move to 0 and
                        // 20, the first line keeps a width of 40, and e follows at 40.
                        const float shift =
                            space + 1 < line.glyphs.size() ? line.glyphs[space + 1].x : line.width;
                        for (std::size_t k = space + 1; k < line.glyphs.size(); ++k) {
                            PlacedGlyph g = line.glyphs[k];
                            g.x -= shift;
                            next.glyphs.push_back(g);
                        }
                        next.width = line.width - shift;
                        line.width = line.glyphs[space].x;
                        line.glyphs.resize(space);
                    }
                    finishLine(line);
                    line = std::move(next);
                    pen = line.width;
                }
                if (c == U' ') {
                    lastSpace = static_cast<int>(line.glyphs.size());
                }
                line.glyphs.push_back({face, index, pen});
                line.width = pen + step;
                previousFace = face;
                previousIndex = index;
            }
            // The last line has no newline to end it, so it is added here.
            finishLine(line);
        }

        float widest = 0.f;
        for (const Line& l : out.lines) {
            widest = std::max(widest, l.width);
        }
        // A fixed size wins even over longer text; otherwise the box fits the content, so three
        // lines of height 23 give 69.
        out.width = style.fixedWidth > 0 ? style.fixedWidth : static_cast<int>(std::ceil(widest));
        out.height =
            style.fixedHeight > 0 ? style.fixedHeight : static_cast<int>(out.lines.size()) * out.lineHeight;
        return out;
    }
};

// A failure is logged and leaves the object usable: isReady then reports false, and measure and
// render fall back to the fixed box.
TextRasterizer::TextRasterizer() : m_impl(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&m_impl->library) != 0) {
        logError("TextRasterizer: FreeType did not start");
        m_impl->library = nullptr;
        return;
    }
    m_impl->config = FcInitLoadConfigAndFonts();
    if (m_impl->config == nullptr) {
        logError("TextRasterizer: fontconfig did not start");
    }
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
TextRasterizer::~TextRasterizer() = default;

// Also requires a default font that opens. The first call may search for it; later ones find the
// answer in the cache.
bool TextRasterizer::isReady() const {
    return m_impl->library != nullptr && m_impl->config != nullptr && m_impl->primaryFace("") != nullptr;
}

void TextRasterizer::measure(const std::string& text, const TextStyle& style, int& width, int& height) {
    if (!isReady()) {
        width = std::max(style.fixedWidth, 0);
        height = std::max(style.fixedHeight, 0);
        return;
    }
    const Layout l = m_impl->layout(text, style);
    width = l.width;
    height = l.height;
}

TextBitmap TextRasterizer::render(const std::string& text, const TextStyle& style) {
    TextBitmap bitmap;
    if (!isReady()) {
        bitmap.width = std::max(style.fixedWidth, 0);
        bitmap.height = std::max(style.fixedHeight, 0);
        bitmap.rgba.assign(static_cast<std::size_t>(bitmap.width) * bitmap.height * 4, 0);
        return bitmap;
    }
    const Layout l = m_impl->layout(text, style);
    bitmap.width = l.width;
    bitmap.height = l.height;
    bitmap.rgba.assign(static_cast<std::size_t>(l.width) * l.height * 4, 0);
    // Every pixel is white and only alpha changes below, so a caller can tint the text by its
    // alpha.
    for (std::size_t i = 0; i < bitmap.rgba.size(); i += 4) {
        bitmap.rgba[i] = bitmap.rgba[i + 1] = bitmap.rgba[i + 2] = 255;
    }
    if (l.width == 0 || l.height == 0) {
        return bitmap;
    }
    const float size = std::max(style.fontSize, 1.f);
    const int textHeight = static_cast<int>(l.lines.size()) * l.lineHeight;
    // Text taller than the box gives a negative top: 69 in a box of 40 starts at -14 when centred
    // and at -29 when aligned to the end. The rows outside are skipped during the copy.
    int top = 0;
    if (style.vertical == TextAlign::Center) {
        top = (l.height - textHeight) / 2;
    } else if (style.vertical == TextAlign::End) {
        top = l.height - textHeight;
    }
    for (std::size_t n = 0; n < l.lines.size(); ++n) {
        const Line& line = l.lines[n];
        // Whole-pixel start of the line: a width of 33.5 in a box of 100 starts at 33 when centred
        // and at 66 when aligned to the end.
        float left = 0.f;
        if (style.horizontal == TextAlign::Center) {
            left = std::floor((static_cast<float>(l.width) - line.width) / 2.f);
        } else if (style.horizontal == TextAlign::End) {
            left = static_cast<float>(l.width) - std::ceil(line.width);
        }
        const int baseline =
            top + static_cast<int>(n) * l.lineHeight + static_cast<int>(std::lround(l.ascender));
        for (const PlacedGlyph& g : line.glyphs) {
            m_impl->setSize(g.face, size);
            if (FT_Load_Glyph(g.face, g.index, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_GlyphSlot slot = g.face->glyph;
            const FT_Bitmap& glyph = slot->bitmap;
            // Only 8-bit coverage can be copied as alpha. A glyph in another format is left out,
            // but keeps the space layout gave it.
            if (glyph.pixel_mode != FT_PIXEL_MODE_GRAY) {
                continue;
            }
            const int x0 = static_cast<int>(std::lround(left + g.x)) + slot->bitmap_left;
            // bitmap_top counts upwards from the baseline while rows run down: with a baseline of
            // 20 and a top of 14, the glyph starts at row 6.
            const int y0 = baseline - slot->bitmap_top;
            for (unsigned row = 0; row < glyph.rows; ++row) {
                const int y = y0 + static_cast<int>(row);
                if (y < 0 || y >= l.height) {
                    continue;
                }
                // Rows are stepped by pitch, which can include padding and so differ from the
                // width.
                const unsigned char* src = glyph.buffer + static_cast<std::ptrdiff_t>(row) * glyph.pitch;
                for (unsigned col = 0; col < glyph.width; ++col) {
                    const int x = x0 + static_cast<int>(col);
                    if (x < 0 || x >= l.width) {
                        continue;
                    }
                    std::uint8_t& alpha = bitmap.rgba[(static_cast<std::size_t>(y) * l.width + x) * 4 + 3];
                    // Neighbouring glyph boxes can overlap. Keeping the larger value stops an
                    // empty corner from erasing the glyph before it, and cannot overflow as a sum
                    // could.
                    alpha = std::max(alpha, static_cast<std::uint8_t>(src[col]));
                }
            }
        }
    }
    return bitmap;
}

// Names the file layout would take this character from, going through the same faceFor. The result
// is empty when no face is found.
std::string TextRasterizer::fontFileFor(const std::string& fontName, char32_t character) {
    if (m_impl->library == nullptr || m_impl->config == nullptr) {
        return "";
    }
    FT_Face face = m_impl->faceFor(fontName, character);
    if (face == nullptr) {
        return "";
    }
    // openFace records a path for each face it opens, so the entry is already there.
    return m_impl->files[face];
}

} // namespace engine::render
