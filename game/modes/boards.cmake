# The three mode boards.
target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AgainstTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeadRock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExploreEarth.cpp)
