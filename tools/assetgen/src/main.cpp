// glimmerdeep_assetgen OUTPUT_DIR [CONTACT_SHEET.png]: draws every picture and sound the game loads.
#include "Generator.h"

#include <cairo.h>
#include <cstdio>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [CONTACT_SHEET.png]\n", argv[0]);
        return 2;
    }
    glimmerdeep::assetgen::GeneratorOptions options;
    options.outputDir = argv[1];
    if (argc == 3) {
        options.contactSheet = argv[2];
    }
    int status = glimmerdeep::assetgen::generateAssets(options);
    // Hand back the font and drawing caches, so leak checkers see only what this program itself forgot.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
    return status;
}
