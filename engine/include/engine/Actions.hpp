#pragma once

// Every action the engine offers, for game code that uses many of them.
#include "engine/Action.hpp"
#include "engine/ActionInstant.hpp"
#include "engine/ActionInterval.hpp"
#include "engine/Animate.hpp"
#include "engine/Animation.hpp"
#include "engine/DelayTime.hpp"
#include "engine/FadeActions.hpp"
#include "engine/InstantActions.hpp"
#include "engine/MoveActions.hpp"
#include "engine/Repeat.hpp"
#include "engine/RotateActions.hpp"
#include "engine/ScaleActions.hpp"
#include "engine/Sequence.hpp"
#include "engine/Spawn.hpp"
