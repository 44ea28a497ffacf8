# Included by src/CMakeLists.txt once vornic-speech exists: how the Linux build finishes it.

# The property list travels beside the binary: Linux does not read it from the executable.
add_custom_command(TARGET vornic-speech POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${PROJECT_SOURCE_DIR}/resources/Info.plist $<TARGET_FILE_DIR:vornic-speech>/Info.plist)

# The manual page, compressed as Debian installs them; -n leaves out the name and
# time stamp so that two builds give the same bytes.
find_program(VORNIC_GZIP gzip REQUIRED)
set(VORNIC_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/vornic-speech.1.gz)
add_custom_command(OUTPUT ${VORNIC_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/resources/vornic-speech.1
          ${CMAKE_CURRENT_BINARY_DIR}/vornic-speech.1
  COMMAND ${VORNIC_GZIP} -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/vornic-speech.1
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/vornic-speech.1
  VERBATIM)
add_custom_target(vornic-speech-man-page ALL DEPENDS ${VORNIC_MAN_PAGE})

# Hosts start the helper by its full path and users never call it, so it stays off
# PATH in a libexec folder of its own, where the property list can sit beside it:
# /usr/libexec/vornic/ on Debian.
include(GNUInstallDirs)
set(VORNIC_HELPER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/vornic)
install(TARGETS vornic-speech RUNTIME DESTINATION ${VORNIC_HELPER_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/Info.plist DESTINATION ${VORNIC_HELPER_DIR})
install(FILES ${VORNIC_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
