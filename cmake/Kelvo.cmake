# Shared build conventions: warnings, precompiled Qt headers, tests, plugins.

add_library(kelvo_warnings INTERFACE)
target_compile_options(kelvo_warnings INTERFACE
  -Wall -Wextra -Wno-unused-parameter
  $<$<BOOL:${KELVO_WERROR}>:-Werror>)

# The Qt headers dominate compile time, so Qt targets share precompiled
# headers. A precompiled header is some 300 MB, so there are only two: one
# for position-independent code (libraries, plugins) and one for executables,
# since the compiler will not mix the two.
set(KELVO_QT_PCH <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <vector> <memory> <functional>)
if(NOT KELVO_FUZZ)
  add_library(kelvo_pch_pic STATIC ${CMAKE_CURRENT_LIST_DIR}/PchAnchor.cpp)
  add_executable(kelvo_pch_pie ${CMAKE_CURRENT_LIST_DIR}/PchMain.cpp)
  foreach(donor kelvo_pch_pic kelvo_pch_pie)
    target_link_libraries(${donor} PRIVATE Qt6::Widgets Qt6::Gui Qt6::Core kelvo_warnings)
    target_precompile_headers(${donor} PRIVATE ${KELVO_QT_PCH})
  endforeach()
endif()
function(kelvo_qt_pch target)
  if(KELVO_FUZZ)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_precompile_headers(${target} REUSE_FROM kelvo_pch_pie)
  else()
    target_precompile_headers(${target} REUSE_FROM kelvo_pch_pic)
  endif()
endfunction()

# A plugin module the host loads: exports Register and Finalize.
function(kelvo_add_plugin target)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX "lib"
    LIBRARY_OUTPUT_DIRECTORY ${KELVO_PLUGIN_DIR})
  target_link_libraries(${target} PRIVATE kelvo_warnings)
  kelvo_qt_pch(${target})
endfunction()

# kelvo_add_gtest(<name> SOURCES ... LIBS ... [LABELS ...] [TIMEOUT s])
# One executable per suite; each test case becomes its own CTest entry so
# ctest -j spreads them over the cores. Tests run offscreen with a private
# XDG config home (set up by the shared test main).
function(kelvo_add_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE kelvo_testmain kelvo_warnings ${T_LIBS})
  kelvo_qt_pch(${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KELVO_SOURCE_DIR=${CMAKE_SOURCE_DIR};KELVO_BINARY_DIR=${CMAKE_BINARY_DIR}"
      TIMEOUT ${T_TIMEOUT}
      LABELS "${T_LABELS}")
endfunction()

# Fuzz builds instrument every library so coverage reaches into the parsers.
if(KELVO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every direct sub-folder of the current source folder that has a
# CMakeLists.txt (used by tests/, bench/ and fuzz/ so areas stay independent).
function(kelvo_add_subfolders)
  cmake_parse_arguments(S "" "" "EXCLUDE" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(child IN_LIST S_EXCLUDE)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
