/*
 * Turns one fixed table into a list of apps and into the pictures that list points to. Both walk
 * the same table, so the file name joined to the base address in the list is also the name its
 * picture is added under. The pictures are drawn in memory through libpng, and a failed drawing
 * travels back as an empty vector.
 */
#include "recommend/SampleApps.h"

#include "srv/Log.h"

#include <png.h>

namespace recommendd {
namespace {

struct Sample {
    const char* name;
    const char* size;
    const char* describe;
    const char* icon;
    uint8_t red, green, blue;
};

const Sample kSamples[] = {
    {"Lantern Rows", "12.4MB", "Light every lantern in a row before the tide comes in.", "sample-lantern.png",
     232, 160, 40},
    {"Tide Sorter", "8.7MB", "Sort the shells the sea brings back, one wave at a time.", "sample-tide.png",
     40, 120, 200},
    {"静谧果园", "15.1MB", "在安静的果园里收获每一种水果。", "sample-orchard.png", 70, 170, 90},
};

// Icons are shown 150 by 150 points; a picture of that size scales by exactly one.
constexpr int kIconSide = 150;

} // namespace

std::vector<uint8_t> solidPng(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
    // Three bytes per pixel with no padding between rows, so 150 by 150 takes 67,500 bytes. The
    // casts come first so that the product is computed in size_t, not int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = red;
        pixels[i + 1] = green;
        pixels[i + 2] = blue;
    }
    // The simplified API reports errors in the image record, without setjmp.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no buffer, this call only works out how many bytes the PNG needs; a row stride of 0
    // means tightly packed rows.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        srv::logError("icons: cannot draw a sample icon: %s", image.message);
        png_image_free(&image);
        return {};
    }
    std::vector<uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) {
        srv::logError("icons: cannot draw a sample icon: %s", image.message);
        png_image_free(&image);
        return {};
    }
    // The second call stores the length it really wrote in size, so the vector ends where the PNG
    // does.
    png.resize(size);
    return png;
}

std::vector<netlib::RecommendedApp> sampleApps(const std::string& iconBaseUrl) {
    std::vector<netlib::RecommendedApp> apps;
    for (const Sample& sample : kSamples) {
        // The samples have no store page; the download button opens their picture instead.
        std::string icon = iconBaseUrl + sample.icon;
        apps.push_back({sample.name, sample.size, sample.describe, icon, icon});
    }
    return apps;
}

bool addSampleIcons(IconFolder& icons) {
    for (const Sample& sample : kSamples) {
        std::vector<uint8_t> png = solidPng(kIconSide, kIconSide, sample.red, sample.green, sample.blue);
        // Stops at the first failure; icons added in earlier rounds stay in the folder.
        if (png.empty())
            return false;
        icons.addBuiltIn(sample.icon, std::move(png));
    }
    return true;
}

} // namespace recommendd
