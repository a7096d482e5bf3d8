# The mini-HTML engine of item notes and captions.
target_sources(newscontrols PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothMarkup.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothMarkupPrivate.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothMarkupEngine.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothMarkupParse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothMarkupLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothMarkupDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothMarkupPictures.cpp
)
