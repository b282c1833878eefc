# What `cmake --install` puts where (GNUInstallDirs): the programs in bin, the assets in
# share/sumoroll (where AssetSearchPath looks), the launcher entry, the hicolor icons, the
# AppStream metainfo, the manual page and the licence and release notes.
set(SUMOROLL_APP_ID example.sumoroll.SumoRoll)

install(TARGETS sumoroll RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
if(TARGET sumoroll-devservice)
  install(TARGETS sumoroll-devservice RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
endif()
install(DIRECTORY "${SUMOROLL_ASSET_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/sumoroll")

install(FILES "${CMAKE_SOURCE_DIR}/data/${SUMOROLL_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/data/${SUMOROLL_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
foreach(_size 16 24 32 48 64 128 256 512)
  install(FILES "${CMAKE_SOURCE_DIR}/data/icons/hicolor/${_size}x${_size}/apps/${SUMOROLL_APP_ID}.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps")
endforeach()
install(FILES "${CMAKE_SOURCE_DIR}/data/icons/${SUMOROLL_APP_ID}.svg"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

if(TARGET sumoroll_man)
  install(FILES "${CMAKE_BINARY_DIR}/src/main/sumoroll.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
endif()
install(FILES "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/COPYING.md"
  "${CMAKE_SOURCE_DIR}/CHANGELOG.md" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
