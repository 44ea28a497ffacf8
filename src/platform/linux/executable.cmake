# Included by src/CMakeLists.txt once vornic-speech exists: how the Linux build finishes it.

# The property list travels beside the binary: Linux does not read it from the executable.
add_custom_command(TARGET vornic-speech POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${PROJECT_SOURCE_DIR}/resources/Info.plist $<TARGET_FILE_DIR:vornic-speech>/Info.plist)

include(GNUInstallDirs)
install(TARGETS vornic-speech RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/Info.plist DESTINATION ${CMAKE_INSTALL_BINDIR})
