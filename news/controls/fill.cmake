# The fill model and its storage forms, fill rendering, and the button,
# badge and progress painters.
target_sources(newscontrols PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuGDIPFill.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuGDIPFill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuGDIPFillRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuGDIPDrawHelpers.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuGDIPDrawHelpers.cpp)
