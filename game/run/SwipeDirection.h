#pragma once
// The result of reading one press of the pointer as a swipe.

namespace game {

// What a swipe asks the hero to do; the numbers are part of the game's data.
enum class SwipeDirection { Null = 0, Duck = 1, Jump = 2, Right = 3, Left = 4 };

// The name of a direction for logs and dumps ("Null", "Duck", ...).
const char* swipeDirectionName(SwipeDirection d);

} // namespace game
