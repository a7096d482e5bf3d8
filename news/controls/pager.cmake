# The smooth button and the tab pager with its pages.
target_sources(newscontrols PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothBadge.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothBadge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothButton.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothButtonReg.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothButtonReg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothTabPager.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothTabPagerModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothTabPagerGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothTabPagerDraw.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothTabPagerInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothTabPagerReg.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothTabPagerReg.cpp)
