// Draws and synthesises every file of the manifest into a resource folder.
#pragma once

#include <string>

namespace glimmerdeep::assetgen {

struct GeneratorOptions {
    std::string outputDir;    // the resource root; language folders go below it
    std::string contactSheet; // where to write the review sheet; empty for none
};

// Returns 0 on success; on failure says what went wrong on stderr and returns 1.
int generateAssets(const GeneratorOptions& options);

} // namespace glimmerdeep::assetgen
