#pragma once

namespace engine {

/// Horizontal alignment of text inside its box.
enum class HAlign { Left, Centre, Right };
/// Vertical alignment of text inside its box.
enum class VAlign { Top, Centre, Bottom };

} // namespace engine
