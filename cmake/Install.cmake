# Installation, the Debian package and the package check.

# --- Installed files: the program, its launcher entry, icons and AppStream data ----------
install(TARGETS nivra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/org.example.Nivra.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/org.example.Nivra.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 128 256)
    install(FILES res/icons/nivra-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME nivra.png)
endforeach()
install(FILES res/icons/nivra.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES packaging/copyright README.md DESTINATION ${NIVRA_DOC_INSTALL_DIR})
# The pictures the README shows, where its links find them.
install(FILES docs/screenshot-main.png docs/screenshot-hex.png docs/screenshot-menu.png
              docs/screenshot-main-en.png
        DESTINATION ${NIVRA_DOC_INSTALL_DIR}/docs)
# The manual page, compressed as Debian keeps them.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/nivra.1.gz
                   COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/docs/nivra.1 > ${CMAKE_BINARY_DIR}/nivra.1.gz
                   DEPENDS ${CMAKE_SOURCE_DIR}/docs/nivra.1 VERBATIM)
add_custom_target(manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/nivra.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/nivra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# --- Debian package ------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nivra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Nivra developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Serial port assistant for embedded developers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Nivra lists the serial ports, opens one with any line settings, shows what\n"
       "arrives as GBK text or as hex bytes, and sends text, hex, keystrokes and whole\n"
       "files, once or paced and looped by a timer. It keeps saved snippets, colours\n"
       "per box, code tables, a drive report and a tools launcher.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(NIVRA_HOMEPAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${NIVRA_HOMEPAGE})
endif()
# The linked libraries (Qt 6 Widgets, Gui, Core, libX11, libc, ...) come from dpkg-shlibdeps;
# what the program loads at run time without linking it is listed here: the platform plugins
# (xcb) are not part of libqt6gui6, and Qt's own dialogs read their Chinese texts from
# qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# Chinese text is unreadable without a CJK font; xdg-open opens folders and links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, xdg-utils, lrzsz")
# socat makes virtual ports for trying it without hardware; udisks2 ejects drives.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "socat, udisks2")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)

# --- Package check: builds the .deb, unpacks it into a scratch root and starts it -----------
if(NIVRA_TESTS)
    enable_testing()
    add_test(NAME package_check
             COMMAND bash ${CMAKE_SOURCE_DIR}/tools/package-check.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(package_check PROPERTIES TIMEOUT 120 LABELS "package;asan")
endif()
