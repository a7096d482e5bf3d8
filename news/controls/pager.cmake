# The smooth button and the tab pager with its pages.
target_sources(newscontrols PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothButton.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothButton.cpp)
