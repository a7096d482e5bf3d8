# The Debian package: `cpack -G DEB` in the build folder (see README,
# "Installing"). Its dependencies are the Debian packages of the libraries
# the programs and add-ins link, found by dpkg-shlibdeps, plus what they only
# load or read at run time, named here by hand.
set(CPACK_PACKAGE_NAME kelvo-ide)
set(CPACK_PACKAGE_VENDOR Kelvo)
set(CPACK_PACKAGE_CONTACT "Kelvo developers <dev@kelvo.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "IDE shell with add-ins for news and project uploads")
set(CPACK_PACKAGE_DESCRIPTION "Kelvo IDE is a small development environment shell that loads\n\
add-ins as plugins: a dockable news window read from feeds, and project\n\
commands that zip a project and upload it over FTP or HTTP, copy it to a\n\
folder or send it by e-mail. The commands also run from scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries are in the package; shlibdeps must not look for them
# elsewhere.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${KELVO_INSTALL_LIBDIR})

# Fonts the classic face names map to (the DejaVu italics are in -extra:
# without them italics are slanted by the renderer and measure differently);
# TIFF pictures come through Qt's image format plugins; folders, links and
# mail open through xdg-open and xdg-email.
set(_kelvo_deb_depends fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 qt6-image-formats-plugins
  xdg-utils)
# The share client is linked (shlibdeps finds it) or loaded on first use
# (then it is named here).
get_target_property(_kelvo_transfer_links transfer LINK_LIBRARIES)
if(NOT "PkgConfig::SMBCLIENT" IN_LIST _kelvo_transfer_links)
  list(APPEND _kelvo_deb_depends libsmbclient)
endif()
# libcurl is loaded on first use too (kelvo_curl).
list(APPEND _kelvo_deb_depends libcurl4)
list(JOIN _kelvo_deb_depends ", " CPACK_DEBIAN_UNSPECIFIED_PACKAGE_DEPENDS)

# Two packages: the IDE (everything installed without a component), and the
# controls library for other programs with its headers, CMake package,
# pkg-config file and form designer plugin (the ControlsDev component), so
# the IDE does not bring the form designer's libraries along.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified ControlsDev)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME kelvo-ide)
set(CPACK_DEBIAN_CONTROLSDEV_PACKAGE_NAME kelvo-controls-dev)
set(CPACK_DEBIAN_CONTROLSDEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_CONTROLSDEV_DESCRIPTION "Kelvo painting controls for Qt programs\n\
The drawing layer, markup engine, smooth list box, smooth button and tab\n\
pager of the Kelvo IDE as shared libraries, with headers, a CMake package\n\
(KelvoControls), a pkg-config file and a Qt Designer plugin.")
# Its headers include Qt's.
set(CPACK_DEBIAN_CONTROLSDEV_PACKAGE_DEPENDS "qt6-base-dev")

include(CPack)
