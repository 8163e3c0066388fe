/*
 * Fills the resource folder: paints each manifest picture once per stored path, synthesises the
 * sounds and writes manifest.txt as an index. generateAssets stops at once if the fonts or
 * painters are not in order. After that a failure only clears ok and the run carries on, so a
 * single run can report several bad files before it returns 1.
 */
#include "Generator.h"

#include "AudioFiles.h"
#include "Canvas.h"
#include "ContactSheet.h"
#include "Painter.h"
#include "Synth.h"
#include "assetgen/AssetCatalog.h"
#include "base/Log.h"

#include <filesystem>
#include <fstream>
#include <set>

namespace glimmerdeep::assetgen {

namespace fs = std::filesystem;
using assets::Language;

namespace {

bool endsWith(std::string_view text, std::string_view tail) {
    // The size test must come first: with a longer tail the unsigned subtraction would wrap round
    // and substr would throw.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

Lang languageOf(std::string_view storedPath, Language language) {
    if (language == Language::Common) {
        return Lang::None;
    }
    // Any path that does not begin with CN/ counts as English, so a further language folder would
    // need its own case here.
    return storedPath.substr(0, 3) == "CN/" ? Lang::Chinese : Lang::English;
}

// Every manifest pattern needs a painter and every painter a pattern: a stale one is a typo somewhere.
bool checkPainters(const PainterTable& painters) {
    bool ok = true;
    std::set<std::string_view> patterns;
    for (const auto& entry : assets::kPictures) {
        patterns.insert(entry.pattern);
        if (painters.find(entry.pattern) == nullptr) {
            base::logError("assetgen: no painter for %.*s", static_cast<int>(entry.pattern.size()),
                           entry.pattern.data());
            ok = false;
        }
    }
    // Once every pattern has found its painter, a larger table can only mean painters without a
    // pattern. The set counts a pattern repeated in the manifest once.
    if (painters.size() != patterns.size()) {
        base::logError("assetgen: %zu painters for %zu manifest patterns", painters.size(), patterns.size());
        ok = false;
    }
    return ok;
}

bool ensureParent(const fs::path& path) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // The error code decides, not the return value, because create_directories also returns false
    // when the folder already exists.
    if (error) {
        base::logError("assetgen: cannot create %s: %s", path.parent_path().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

bool writeIndex(const fs::path& root) {
    fs::path path = root / "manifest.txt";
    std::ofstream out(path);
    out << "# Every file of this resource folder, relative to it; language folders first in the path.\n";
    for (const auto& stored : assets::allStoredPaths()) {
        out << stored << "\n";
    }
    out.close();
    // Tested after close, so that a failed open, a failed write and a failed final flush are all
    // caught here.
    if (!out) {
        base::logError("assetgen: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int generateAssets(const GeneratorOptions& options) {
    PainterTable painters = allPainters();
    if (!fontsInstalled() || !checkPainters(painters)) {
        return 1;
    }
    fs::path root(options.outputDir);
    auto pictures = assets::pictureFiles();
    int storedCount = 0;
    for (const auto& file : pictures) {
        storedCount += static_cast<int>(assets::storedPaths(file).size());
    }
    ContactSheet sheet(storedCount);
    bool ok = true;
    for (const auto& file : pictures) {
        // Dereferenced without a test: this relies on checkPainters having found a painter for
        // every pattern.
        const Painter& paint = *painters.find(file.entry->pattern);
        for (const auto& stored : assets::storedPaths(file)) {
            Canvas canvas(file.entry->width, file.entry->height);
            PaintJob job{file.name, file.number, languageOf(stored, file.entry->language), file.entry->width,
                         file.entry->height};
            paint(canvas.cr(), job);
            // A cairo context keeps its first error and ignores later drawing, so one test after
            // the painter is enough.
            if (cairo_status(canvas.cr()) != CAIRO_STATUS_SUCCESS) {
                base::logError("assetgen: drawing %s failed: %s", stored.c_str(),
                               cairo_status_to_string(cairo_status(canvas.cr())));
                ok = false;
                continue;
            }
            fs::path path = root / stored;
            // The call stands before ok on purpose: the other way round, the first failure would
            // short-circuit every later folder and file.
            ok = ensureParent(path) && ok;
            ok = (endsWith(stored, ".jpg") ? canvas.saveJpeg(path, 90) : canvas.savePng(path)) && ok;
            sheet.add(canvas, stored);
        }
    }
    for (const auto& sound : assets::soundFiles()) {
        Pcm pcm = sound.entry->loop ? synthesizeLoop(sound.number, sound.milliseconds)
                                    : synthesizeEffect(sound.name, sound.milliseconds);
        fs::path path = root / sound.name;
        ok = ensureParent(path) && ok;
        ok = (endsWith(sound.name, ".wav") ? writeWav(path, pcm) : writeMp3(path, pcm)) && ok;
    }
    ok = writeIndex(root) && ok;
    if (!options.contactSheet.empty()) {
        ok = sheet.save(options.contactSheet) && ok;
    }
    return ok ? 0 : 1;
}

} // namespace glimmerdeep::assetgen
