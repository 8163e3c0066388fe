// A toast as a desktop player sees it: a short text on a dark strip near the bottom of the running scene,
// gone after two seconds of engine time. Toasts shown while others are still up stack above them.
#pragma once

#include <string>

namespace engine {
class Node;
}

namespace zelmora::platform {

inline constexpr const char* kToastName = "Toast";
inline constexpr float kToastSeconds = 2.f;

// Adds the toast to the running scene and returns it; null when no scene is running.
engine::Node* showDesktopToast(const std::string& text);

} // namespace zelmora::platform
