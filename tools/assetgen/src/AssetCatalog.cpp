#include "assetgen/AssetCatalog.h"

namespace glimmerdeep::assets {

std::string fillPattern(std::string_view pattern, int n) {
    std::string out(pattern);
    auto at = out.find("%d");
    if (at != std::string::npos) {
        out.replace(at, 2, std::to_string(n));
    }
    return out;
}

std::vector<int> patternNumbers(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(n);
    }
    return numbers;
}

std::vector<PictureFile> pictureFiles() {
    std::vector<PictureFile> files;
    for (const auto& spec : kPictures) {
        for (int n : patternNumbers(spec.first, spec.last)) {
            files.push_back({fillPattern(spec.pattern, n), &spec, n});
        }
    }
    return files;
}

std::vector<SoundFile> soundFiles() {
    std::vector<SoundFile> files;
    for (const auto& spec : kSounds) {
        for (int n : patternNumbers(spec.first, spec.last)) {
            int ms = spec.loop ? kLoopMilliseconds.at(static_cast<size_t>(n - 1)) : spec.milliseconds;
            files.push_back({fillPattern(spec.pattern, n), &spec, n, ms});
        }
    }
    return files;
}

std::vector<std::string> storedPaths(const PictureFile& file) {
    if (file.spec->language == Language::Common) {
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

template <typename Spec> bool matches(const Spec& spec, std::string_view nameOrPattern) {
    if (spec.pattern == nameOrPattern) {
        return true;
    }
    for (int n : patternNumbers(spec.first, spec.last)) {
        if (fillPattern(spec.pattern, n) == nameOrPattern) {
            return true;
        }
    }
    return false;
}

} // namespace

const PictureSpec* findPicture(std::string_view nameOrPattern) {
    for (const auto& spec : kPictures) {
        if (matches(spec, nameOrPattern)) {
            return &spec;
        }
    }
    return nullptr;
}

const SoundSpec* findSound(std::string_view nameOrPattern) {
    for (const auto& spec : kSounds) {
        if (matches(spec, nameOrPattern)) {
            return &spec;
        }
    }
    return nullptr;
}

bool isKnownAsset(std::string_view nameOrPattern) {
    return findPicture(nameOrPattern) != nullptr || findSound(nameOrPattern) != nullptr;
}

const DigitStripSpec* findDigitStrip(std::string_view name) {
    for (const auto& strip : kDigitStrips) {
        if (matches(strip, name)) {
            return &strip;
        }
    }
    return nullptr;
}

} // namespace glimmerdeep::assets
