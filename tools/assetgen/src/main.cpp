// glimmerdeep_assetgen OUTPUT_DIR [CONTACT_SHEET.png]: draws every picture and sound the game loads.
#include "Generator.h"

#include <cstdio>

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
    return glimmerdeep::assetgen::generateAssets(options);
}
