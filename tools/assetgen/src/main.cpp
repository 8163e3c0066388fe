// glimmerdeep_assetgen OUTPUT_DIR [CONTACT_SHEET.png]: draws every picture and sound the game loads.
#include "Generator.h"
#include "base/CommandLine.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <optional>
#include <pango/pangocairo.h>

int main(int argc, char** argv) {
    const base::ProgramSpec program{"glimmerdeep_assetgen", "OUTPUT_DIR [CONTACT_SHEET.png]", {}, 1, 2};
    const base::CommandLine line = base::readCommandLine(program, argc, argv);
    if (const std::optional<int> status =
            base::answerCommandLine(program, line, base::usageText(program), 2)) {
        return *status;
    }
    glimmerdeep::assetgen::GeneratorOptions options;
    options.outputDir = line.operands[0];
    if (line.operands.size() == 2) {
        options.contactSheet = line.operands[1];
    }
    int status = glimmerdeep::assetgen::generateAssets(options);
    // Hand back the font and drawing caches, so leak checkers see only what this program itself forgot.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
    return status;
}
