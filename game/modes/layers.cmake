target_sources(game PRIVATE
    ${CMAKE_CURRENT_SOURCE_DIR}/AgainstTimeLayer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/DeadRockLayer.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/ExploreEarthLayer.cpp)
