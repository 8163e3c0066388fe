/*
 * Expands the catalogue tables kPictures, kSounds and kDigitStrips into concrete file names and
 * looks names up in them. The lists and the lookups both go through patternNumbers and
 * fillPattern, so a generated name finds an entry again. Results point at the table entries
 * themselves rather than at copies.
 */
#include "assetgen/AssetCatalog.h"

namespace glimmerdeep::assets {

// Only the first %d is replaced, and a pattern without one comes back unchanged: "a%d.png" with 3
// gives "a3.png".
std::string fillPattern(std::string_view pattern, int n) {
    std::string out(pattern);
    auto at = out.find("%d");
    if (at != std::string::npos) {
        out.replace(at, 2, std::to_string(n));
    }
    return out;
}

// Both ends are included, so 1 to 3 gives three numbers; when first is above last the result is
// empty and the entry yields no files.
std::vector<int> patternNumbers(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

std::vector<PictureFile> pictureFiles() {
    std::vector<PictureFile> files;
    for (const auto& entry : kPictures) {
        for (int n : patternNumbers(entry.first, entry.last)) {
            files.push_back({fillPattern(entry.pattern, n), &entry, n});
        }
    }
    return files;
}

std::vector<SoundFile> soundFiles() {
    std::vector<SoundFile> files;
    for (const auto& entry : kSounds) {
        for (int n : patternNumbers(entry.first, entry.last)) {
            // Loop lengths are held per number, counted from 1, so n = 1 reads element 0. at()
            // throws for a number outside the table, and n = 0 wraps to a huge index that throws
            // too.
            int ms = entry.loop ? kLoopMilliseconds.at(static_cast<size_t>(n - 1)) : entry.milliseconds;
            files.push_back({fillPattern(entry.pattern, n), &entry, n, ms});
        }
    }
    return files;
}

// A Common picture has one path, its bare name; other pictures get one path under each language
// folder.
std::vector<std::string> storedPaths(const PictureFile& file) {
    if (file.entry->language == Language::Common) {
        return {file.name};
    }
    std::vector<std::string> paths;
    for (auto folder : kLanguageFolders) {
        paths.push_back(std::string(folder) + "/" + file.name);
    }
    return paths;
}

std::vector<std::string> allStoredPaths() {
    std::vector<std::string> paths;
    for (const auto& file : pictureFiles()) {
        for (auto& path : storedPaths(file)) {
            paths.push_back(std::move(path));
        }
    }
    for (const auto& sound : soundFiles()) {
        paths.push_back(sound.name);
    }
    return paths;
}

namespace {

// The raw pattern is tried before the numbered names, so an entry can also be found by its
// unexpanded text.
template <typename Entry> bool matches(const Entry& entry, std::string_view nameOrPattern) {
    if (entry.pattern == nameOrPattern) {
        return true;
    }
    for (int n : patternNumbers(entry.first, entry.last)) {
        if (fillPattern(entry.pattern, n) == nameOrPattern) {
            return true;
        }
    }
    return false;
}

} // namespace

const PictureEntry* findPicture(std::string_view nameOrPattern) {
    for (const auto& entry : kPictures) {
        if (matches(entry, nameOrPattern)) {
            return &entry;
        }
    }
    return nullptr;
}

const SoundEntry* findSound(std::string_view nameOrPattern) {
    for (const auto& entry : kSounds) {
        if (matches(entry, nameOrPattern)) {
            return &entry;
        }
    }
    return nullptr;
}

bool isKnownAsset(std::string_view nameOrPattern) {
    return findPicture(nameOrPattern) != nullptr || findSound(nameOrPattern) != nullptr;
}

const DigitStripEntry* findDigitStrip(std::string_view name) {
    for (const auto& strip : kDigitStrips) {
        if (matches(strip, name)) {
            return &strip;
        }
    }
    return nullptr;
}

} // namespace glimmerdeep::assets
