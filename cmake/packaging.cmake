# The Debian package of the Linux build: `cpack` in a build folder (scripts/package does
# it all) packs what `cmake --install` installs, under /usr.

set(VORNIC_PACKAGE_CONTACT "Vornic developers <packaging@vornic.invalid>"
    CACHE STRING "Maintainer field of the Debian package: a name and an address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornic-speech)
set(CPACK_PACKAGE_VENDOR Vornic)
set(CPACK_PACKAGE_CONTACT "${VORNIC_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "speech-to-text helper of the Vornic desktop app")
set(CPACK_PACKAGE_DESCRIPTION
    "The Vornic app starts this helper with a language tag. It captures the default\n"
    "microphone through a PulseAudio or PipeWire sound server, recognises speech\n"
    "offline with PocketSphinx and writes the running transcript to standard output\n"
    "as JSON lines. It is not meant to be run by hand.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The shared libraries come from dpkg-shlibdeps, with the versions the build saw; the
# English model is data the binary does not link, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS pocketsphinx-en-us)
# Without a pulse server the helper can only report "audio-capture".
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pipewire-pulse | pulseaudio")

# What Debian asks of every package beside the program: the copyright file, the
# changelog compressed as installed (-n: the same bytes from every build), and the
# lintian override whose reason the file itself gives.
include(GNUInstallDirs)
set(VORNIC_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
find_program(VORNIC_GZIP gzip REQUIRED)
set(VORNIC_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${VORNIC_CHANGELOG}
  COMMAND ${VORNIC_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/resources/debian/changelog
          > ${VORNIC_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog)
add_custom_target(vornic-speech-changelog ALL DEPENDS ${VORNIC_CHANGELOG})
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright ${VORNIC_CHANGELOG}
        DESTINATION ${VORNIC_DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME})

# A stripped install drops the compiler's .comment notes as well, as Debian's own
# package builds do; runs after the helper's install, which strips the symbols.
install(CODE "
  set(helper \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/vornic/vornic-speech\")
  if(CMAKE_INSTALL_DO_STRIP AND EXISTS \"\${helper}\")
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${helper}\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")

include(CPack)
