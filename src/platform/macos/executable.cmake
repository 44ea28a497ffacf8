# Included by src/CMakeLists.txt once vornic-speech exists: how the macOS build finishes it.

# macOS reads the bundle identity and the permission texts from the executable itself, and
# refuses speech recognition to one that lacks them: the property list goes into the
# __info_plist section of the __TEXT segment. A change to it relinks.
set(VORNIC_INFO_PLIST ${PROJECT_SOURCE_DIR}/resources/Info.plist)
target_link_options(vornic-speech PRIVATE "LINKER:-sectcreate,__TEXT,__info_plist,${VORNIC_INFO_PLIST}")
set_property(TARGET vornic-speech APPEND PROPERTY LINK_DEPENDS ${VORNIC_INFO_PLIST})

# An ad-hoc signature with the hardened runtime, which lets the process use the microphone only
# with the audio-input entitlement. Signed after every link; a change to the entitlements relinks.
find_program(VORNIC_CODESIGN codesign REQUIRED)
set(VORNIC_ENTITLEMENTS ${PROJECT_SOURCE_DIR}/resources/vornic-speech.entitlements)
set_property(TARGET vornic-speech APPEND PROPERTY LINK_DEPENDS ${VORNIC_ENTITLEMENTS})
add_custom_command(TARGET vornic-speech POST_BUILD
  COMMAND ${VORNIC_CODESIGN} --force --sign - --options runtime
          --entitlements ${VORNIC_ENTITLEMENTS} $<TARGET_FILE:vornic-speech>
  VERBATIM)

# Hosts start the helper by its full path and users never call it, so it stays off PATH, as on
# Linux. It links only system frameworks, so installing it leaves the signed file unchanged.
include(GNUInstallDirs)
install(TARGETS vornic-speech RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/vornic)
