#pragma once

// How the screens find the play scene's parts: the scene among the running ones, the play layer in it,
// and the two dialogs that may stand over it (never over one another), added at one z-order.
namespace playscene {

inline constexpr int kSceneTag = 1;
inline constexpr int kLayerTag = 0;
inline constexpr int kGameOverDialogTag = 2;
inline constexpr int kPauseDialogTag = 50;
inline constexpr int kDialogZOrder = 2;

} // namespace playscene
