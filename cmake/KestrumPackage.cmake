# `cpack -G DEB` in the build folder makes the Debian package. dpkg-shlibdeps
# works out the shared-library dependencies; what the binary loads at run
# time without linking it (the QML modules, the xcb platform plugin, the SVG
# image plugin and the two fonts) no tool can see, so it is listed here.
set(CPACK_PACKAGE_NAME kestrum)
set(CPACK_PACKAGE_VENDOR "The Kestrum developers")
set(CPACK_PACKAGE_CONTACT "The Kestrum developers <noreply@kestrum.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Count the days until and since the dates that matter")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrum lives in the system tray and keeps a personal list of dated events, showing for
each how many days, weeks, months or years remain until it or have passed since it,
and how far the current year, quarter, month, week and day have run.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# WebP pictures decode through the extra image plugins. A Wayland session
# without XWayland needs Qt's Wayland platform plugin (qt6-wayland) to start
# at all.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, \
qml6-module-qtquick-window, qml6-module-qtqml-workerscript, qt6-qpa-plugins, qt6-wayland, \
libqt6svg6, fonts-material-design-icons-iconfont, fonts-noto-color-emoji")
include(CPack)
