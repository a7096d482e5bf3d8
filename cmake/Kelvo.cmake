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

# libcurl for code that may never transfer anything: the same functions,
# with libcurl loaded on the first call (see CurlOnFirstUse.cpp). Link
# kelvo_curl instead of CURL::libcurl.
add_library(kelvo_curl STATIC ${CMAKE_CURRENT_LIST_DIR}/CurlOnFirstUse.cpp)
target_include_directories(kelvo_curl PUBLIC $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
target_link_libraries(kelvo_curl PRIVATE ${CMAKE_DL_LIBS} kelvo_warnings)

# Installed layout: programs in bin/, the libraries only Kelvo uses in
# lib/kelvo/, the add-ins in lib/kelvo/plugins/. Everything finds the rest
# relative to itself ($ORIGIN), so the prefix can be anywhere.
include(GNUInstallDirs)
set(KELVO_INSTALL_LIBDIR lib/kelvo)
set(KELVO_INSTALL_PLUGINDIR ${KELVO_INSTALL_LIBDIR}/plugins)
file(RELATIVE_PATH KELVO_PLUGIN_RELATIVE_DIR /p/${CMAKE_INSTALL_BINDIR} /p/${KELVO_INSTALL_PLUGINDIR})
# The name of the desktop entry, the icon and the AppStream component.
set(KELVO_APP_ID org.kelvo.ide)
file(RELATIVE_PATH _kelvo_bin_to_lib /p/${CMAKE_INSTALL_BINDIR} /p/${KELVO_INSTALL_LIBDIR})

# A program a user runs.
function(kelvo_install_program target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${_kelvo_bin_to_lib}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# A shared library of our own, private to the installed programs (no
# headers, no link name).
function(kelvo_install_library target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION ${KELVO_INSTALL_LIBDIR} NAMELINK_SKIP)
endfunction()

# A plugin module the host loads: exports Register and Finalize. Plugins
# are installed into the plugin folder, except the test suites' fixtures.
function(kelvo_add_plugin target)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX "lib"
    LIBRARY_OUTPUT_DIRECTORY ${KELVO_PLUGIN_DIR}
    INSTALL_RPATH "$ORIGIN/..")
  target_link_libraries(${target} PRIVATE kelvo_warnings)
  # Only the entry points are the module's interface: the static libraries
  # linked into it export nothing, so loading it binds its own references
  # at link time instead of looking each one up in every loaded library
  # (and a module linked without -z nodelete is really unmapped when it is
  # unloaded).
  target_link_options(${target} PRIVATE LINKER:--exclude-libs,ALL)
  # Every symbol must be found at link time: a module is loaded lazily, so
  # a missing one would only show as a crash when first called. (clang's
  # sanitizer runtimes are in the executable, so fuzz builds cannot check.)
  if(NOT KELVO_FUZZ)
    target_link_options(${target} PRIVATE LINKER:-z,defs)
  endif()
  kelvo_qt_pch(${target})
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${CMAKE_SOURCE_DIR}/tests/" _in_tests)
  if(NOT _in_tests EQUAL 0)
    install(TARGETS ${target} LIBRARY DESTINATION ${KELVO_INSTALL_PLUGINDIR})
  endif()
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
      # One variable only: the discovered tests would keep just the first of
      # a list. Tests find the trees through kelvotest::sourcePath/binaryPath.
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT ${T_TIMEOUT}
      # The suite is a label too, so a preset can pick whole suites.
      LABELS "${T_LABELS};${name}")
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
