#pragma once

namespace engine {

/// What a widget reports to its touch handler.
enum class TouchEvent {
    Began,     // a touch began on the widget (it claimed the touch)
    Moved,     // the claimed touch moved (inside or outside the widget)
    Ended,     // the touch ended on the widget
    Cancelled, // the touch ended off the widget, or was cancelled, or a scroll view took it over
};

} // namespace engine
