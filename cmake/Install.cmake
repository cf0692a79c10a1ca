# Installation and the Debian package.
#
# cmake --install puts the program in bin/ with its desktop entry, icons, AppStream
# metainfo, man page, copyright file and changelog. An installed copy keeps its settings,
# skins and data in the per-user folder (~/.local/share/hzvtxl), since it cannot write beside
# itself; nothing else is installed.
include(GNUInstallDirs)

set(HZVTXL_APP_ID com.vozuvov.hzvtxl)
set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)
set(package_dir ${PROJECT_SOURCE_DIR}/resources/package)

install(TARGETS hzvtxl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${desktop_dir}/${HZVTXL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_dir}/${HZVTXL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Debian ships man pages and changelogs compressed, without a time stamp (-n) so that the
# package is the same whenever it is built.
set(compressed_dir ${PROJECT_BINARY_DIR}/package)
set(compressed "")
foreach(file hzvtxl.1 changelog)
  add_custom_command(OUTPUT ${compressed_dir}/${file}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_dir}
    COMMAND gzip -9n -c ${package_dir}/${file} > ${compressed_dir}/${file}.gz
    DEPENDS ${package_dir}/${file}
    VERBATIM)
  list(APPEND compressed ${compressed_dir}/${file}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed})
install(FILES ${compressed_dir}/hzvtxl.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${package_dir}/copyright ${compressed_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/hzvtxl)

# cpack -G DEB in the build folder: hzvtxl_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME hzvtxl)
set(CPACK_PACKAGE_VENDOR vozuvov)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "岚舟通讯录 - address book with a quick-query window")
# Lines of at most 80 columns, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION "Keeps personal and business contacts in one password-protected\n\
database file, searches them by any field or by the pinyin initials of a\n\
name, and lives in the notification area with a small quick-query window.\n\
Chinese user interface.")
set(CPACK_PACKAGE_CONTACT "vozuvov <hzvtxl@vozuvov.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (Qt Widgets, SQLCipher, ICU, libgsf, xcb) come from
# dpkg-shlibdeps; libqt6gui6 brings the X platform plugin. Named here is what the program
# reads at run time without linking it: Qt's own Chinese texts and a Chinese font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-microhei")
# The program runs on X (XWayland in a Wayland session) unless told otherwise; Chinese is
# typed through an input method, fcitx5 being Debian's default.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland, fcitx5-frontend-qt6")
set(CPACK_STRIP_FILES ON)
include(CPack)
