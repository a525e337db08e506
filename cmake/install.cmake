# What `cmake --install` puts where, and the .deb CPack makes of it.
# Installed, the game finds its assets in ../share/brindlemoor beside its
# executable: the hand-made assets and the generated ones in one folder.
include(GNUInstallDirs)
set(BM_APP_ID org.brindlemoor.Brindlemoor)
set(BM_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/brindlemoor)

install(TARGETS brindlemoor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Story texts are the voices' and pages' sources; the game reads what was made of them.
install(DIRECTORY ${BM_ASSET_SRC}/ DESTINATION ${BM_SHARE_DIR}
  PATTERN "stories" EXCLUDE)
install(DIRECTORY ${BM_ASSET_GEN}/ DESTINATION ${BM_SHARE_DIR}
  PATTERN ".*" EXCLUDE
  PATTERN "Voice_test_*" EXCLUDE
  PATTERN "test-only" EXCLUDE)
install(FILES packaging/${BM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${BM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${BM_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
  PATTERN ".stamp" EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindlemoor)
set(CPACK_PACKAGE_VENDOR "Brindlemoor developers")
set(CPACK_PACKAGE_CONTACT "Brindlemoor developers <developers@brindlemoor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Look after a horse, ride through 98 levels, play seven minigames")
set(CPACK_PACKAGE_DESCRIPTION "A single-player horse-care game for children: five needs that fall in real time, \
care screens, dress-up and stable decoration, a puzzle album, an adventure map with platform levels, \
stories read aloud and seven minigames.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Library dependencies come from dpkg-shlibdeps (Debian 12's package names);
# the font is read from its Debian folder at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comic-neue")
include(CPack)
