// One big picture with a thumbnail of every generated picture and its file name, for review by eye.
#pragma once

#include "Canvas.h"

#include <memory>
#include <string>

namespace glimmerdeep::assetgen {

class ContactSheet {
public:
    explicit ContactSheet(int pictureCount);
    // Thumbnails go in the order they are added, left to right, top to bottom.
    void add(const Canvas& picture, const std::string& label);
    [[nodiscard]] bool save(const std::string& path) const { return m_sheet->savePng(path); }

private:
    static constexpr int kColumns = 12;
    static constexpr int kCellWidth = 170;
    static constexpr int kCellHeight = 200;
    static constexpr int kThumb = 150;
    std::unique_ptr<Canvas> m_sheet;
    int m_next = 0;
};

} // namespace glimmerdeep::assetgen
