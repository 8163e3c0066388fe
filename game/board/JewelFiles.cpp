#include "board/JewelFiles.h"

std::string jewelFile(const std::string& pattern, int n) {
    std::string file = pattern;
    const std::size_t at = file.find("%d");
    if (at != std::string::npos)
        file.replace(at, 2, std::to_string(n));
    return file;
}
