# Installation, the Debian package and the package check.
include(GNUInstallDirs)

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
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/nivra)

# --- Debian package ------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nivra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Nivra developers <nivra@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Serial port assistant for embedded developers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Nivra lists the serial ports, opens one with any line settings, shows what\n"
       "arrives as GBK text or as hex bytes, and sends text, hex, keystrokes and whole\n"
       "files, once or paced and looped by a timer. It keeps saved snippets, colours\n"
       "per box, code tables, a drive report and a tools launcher.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${NIVRA_HOMEPAGE})
# The linked libraries (Qt 6 Widgets, Gui, Core, libX11, libc, ...) come from dpkg-shlibdeps;
# what the program loads at run time without linking it is listed here: the platform plugins
# (xcb) are not part of libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Chinese text is unreadable without a CJK font; xdg-open opens folders and links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei, xdg-utils")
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
