# The controls as shared libraries for other programs (the install component
# ControlsDev, packaged apart from the IDE): one library a family,
# each with a versioned SONAME, its headers under include/kelvocontrols/ and
# one imported target a family in the CMake package KelvoControls
# (KelvoControls::Drawing ... KelvoControls::ListBox), and a pkg-config file.
# The class-library layer the controls stand on goes into the drawing
# library, so a program needs nothing of the IDE's private folder.
include(CMakePackageConfigHelpers)

set(KELVO_CONTROLS_VERSION 0.1.0)
set(KELVO_CONTROLS_SOVERSION 0)
set(KELVO_CONTROLS_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/kelvocontrols)
set(KELVO_CONTROLS_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/KelvoControls)

# family target : exported name : folder : families it uses (exported names)
set(_kelvo_controls_families
  "newsdrawing:Drawing:drawing:"
  "newsmarkup:Markup:markup:Drawing"
  "newsbutton:Button:button:Drawing"
  "newstabpager:TabPager:tabpager:Button,Drawing"
  "newslistbox:ListBox:listbox:Markup,Drawing")

set(KELVO_CONTROLS_LIBRARIES)
foreach(row IN LISTS _kelvo_controls_families)
  string(REPLACE ":" ";" row "${row}")
  list(GET row 0 family)
  list(GET row 1 name)
  list(GET row 2 folder)
  list(GET row 3 uses)
  string(REPLACE "," ";" uses "${uses}")
  string(TOLOWER ${name} lower)
  set(lib KelvoControls${name})

  set(objects $<TARGET_OBJECTS:${family}_objects>)
  if(name STREQUAL "Drawing")
    list(APPEND objects $<TARGET_OBJECTS:classlib_objects>)
  endif()
  add_library(${lib} SHARED ${objects})
  add_library(KelvoControls::${name} ALIAS ${lib})
  set(uses_libs)
  foreach(u IN LISTS uses)
    list(APPEND uses_libs KelvoControls${u})
  endforeach()
  target_link_libraries(${lib} PUBLIC ${uses_libs} Qt6::Widgets Qt6::Gui Qt6::Core Qt6::Xml)
  target_include_directories(${lib} PUBLIC
    $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/platform>
    $<INSTALL_INTERFACE:${KELVO_CONTROLS_INCLUDEDIR}>)
  set_target_properties(${lib} PROPERTIES
    OUTPUT_NAME kelvocontrols-${lower}
    EXPORT_NAME ${name}
    VERSION ${KELVO_CONTROLS_VERSION}
    SOVERSION ${KELVO_CONTROLS_SOVERSION}
    INSTALL_RPATH "$ORIGIN")
  # Every symbol is resolved when the library is linked, not when a program
  # first calls it.
  target_link_options(${lib} PRIVATE LINKER:-z,defs)
  install(TARGETS ${lib} EXPORT KelvoControlsTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ControlsDev)
  file(GLOB headers ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  install(FILES ${headers} DESTINATION ${KELVO_CONTROLS_INCLUDEDIR}/${folder} COMPONENT ControlsDev)
  list(APPEND KELVO_CONTROLS_LIBRARIES kelvocontrols-${lower})
endforeach()
file(GLOB _kelvo_classlib_headers ${CMAKE_SOURCE_DIR}/platform/classlib/*.h)
install(FILES ${_kelvo_classlib_headers} DESTINATION ${KELVO_CONTROLS_INCLUDEDIR}/classlib COMPONENT ControlsDev)

install(EXPORT KelvoControlsTargets NAMESPACE KelvoControls:: DESTINATION ${KELVO_CONTROLS_CMAKEDIR} COMPONENT ControlsDev)
configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/KelvoControlsConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/KelvoControlsConfig.cmake
  INSTALL_DESTINATION ${KELVO_CONTROLS_CMAKEDIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/KelvoControlsConfigVersion.cmake
  VERSION ${KELVO_CONTROLS_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/KelvoControlsConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/KelvoControlsConfigVersion.cmake
  DESTINATION ${KELVO_CONTROLS_CMAKEDIR} COMPONENT ControlsDev)

# pkg-config: the whole set in one file (kelvocontrols), since a program
# that uses one control family needs the drawing library under it anyway.
list(REVERSE KELVO_CONTROLS_LIBRARIES)
list(TRANSFORM KELVO_CONTROLS_LIBRARIES PREPEND "-l")
list(JOIN KELVO_CONTROLS_LIBRARIES " " KELVO_CONTROLS_PC_LIBS)
# Relative to the file itself, so the installed tree can be moved.
file(RELATIVE_PATH KELVO_CONTROLS_PC_TO_PREFIX /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/kelvocontrols.pc.in ${CMAKE_CURRENT_BINARY_DIR}/kelvocontrols.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kelvocontrols.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT ControlsDev)

# The form designer's plugin, installed where the system's Qt looks for
# designer plugins (designer/ in Qt's plugin folder, relative to the prefix).
set(KELVO_DESIGNER_PLUGIN_DIR ${QT6_INSTALL_PLUGINS}/designer)
file(RELATIVE_PATH KELVO_DESIGNER_TO_LIBDIR /p/${KELVO_DESIGNER_PLUGIN_DIR} /p/${CMAKE_INSTALL_LIBDIR})
add_subdirectory(designer)
