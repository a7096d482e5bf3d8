# Graphics object wrappers, picture, picture container, style interface and
# theme access.
target_sources(newscontrols PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothGDIP.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothGDIP.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothGDIPBrushes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothGDIPGraphics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothGDIPImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothGDIPPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothGDIPText.cpp
)
target_sources(newscontrols PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuGDIPPictureContainer.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuGDIPPictureContainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxStyleIF.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxStyleIF.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothTheme.h
  ${CMAKE_CURRENT_LIST_DIR}/VorevAvuLuxSmoothTheme.cpp
)
