# The smooth list box, split by concern over files sharing one header.
target_sources(newscontrols PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothListBox.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothListBoxModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothListBoxLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothListBoxPaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothListBoxInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothListBoxDetail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothListBoxReg.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothListBoxReg.cpp
)
