# Installation and the Debian package.
#
# cmake --install puts the program in bin/ with its desktop entry, icons and AppStream
# metainfo. An installed copy keeps its settings, skins and data in the per-user folder
# (~/.local/share/hzvtxl), since it cannot write beside itself; nothing else is installed.
include(GNUInstallDirs)

set(HZVTXL_APP_ID com.vozuvov.hzvtxl)
set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)

install(TARGETS hzvtxl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${desktop_dir}/${HZVTXL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${HZVTXL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# cpack -G DEB in the build folder: hzvtxl_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME hzvtxl)
set(CPACK_PACKAGE_VENDOR vozuvov)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "岚舟通讯录 - address book with a quick-query window")
set(CPACK_PACKAGE_DESCRIPTION "Keeps personal and business contacts in one \
password-protected database file, searches them by any field or by the pinyin initials of a \
name, and lives in the notification area with a small quick-query window. Chinese user \
interface.")
set(CPACK_PACKAGE_CONTACT "vozuvov <hzvtxl@vozuvov.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (Qt Widgets, SQLCipher, ICU, libgsf) come from
# dpkg-shlibdeps. Named here is what it loads or shows at run time: the X platform plugin,
# Qt's own Chinese texts and a Chinese font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-microhei")
# Without X (a Wayland session with no XWayland) the program runs on Qt's Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
include(CPack)
