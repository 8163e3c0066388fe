/*
 * Writes canvases as PNG and decodes them again with libpng, checking that the pixels survive
 * exactly, that no ".part" file stays beside the result, and that a missing folder or an empty
 * image gives false.
 */
#include "engine/render/PngWriter.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>

using namespace engine::render;

TEST(PngWriter, WrittenFileDecodesToTheSamePixels) {
    Canvas canvas(5, 3);
    canvas.clear({10, 20, 30, 255});
    // The half-opaque quad blends into pixels (1, 1) and (2, 1), so the picture is not one flat
    // colour.
    canvas.fillQuad({1, 0, 0, 1, 1, 1}, 2, 1, {200, 100, 0, 128});
    // The process id keeps test processes running at the same time from sharing a file.
    const auto path =
        std::filesystem::temp_directory_path() / ("frame-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(writePng(path.string(), canvas.view()));

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&png, path.c_str()), 0);
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> back(PNG_IMAGE_SIZE(png));
    ASSERT_NE(png_image_finish_read(&png, nullptr, back.data(), 0, nullptr), 0);
    EXPECT_EQ(png.width, 5u);
    EXPECT_EQ(png.height, 3u);
    EXPECT_EQ(back, canvas.getPixels());
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
    std::filesystem::remove(path);
}

TEST(PngWriter, FailuresReturnFalseAndLeaveNothing) {
    Canvas canvas(2, 2);
    EXPECT_FALSE(writePng("/nonexistent-folder/frame.png", canvas.view()));
    const auto path = std::filesystem::temp_directory_path() / "empty-frame.png";
    EXPECT_FALSE(writePng(path.string(), ImageView{}));
    EXPECT_FALSE(std::filesystem::exists(path));
}
