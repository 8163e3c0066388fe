# The three mode boards, part of the rules' library.
target_sources(game_board PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AgainstTime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeadRock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExploreEarth.cpp)
