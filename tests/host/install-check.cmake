# Installs the build into a fresh prefix and checks that everything a desktop expects is there
# and that the installed program runs from it, one executable that needs no library of ours, with
# its assets from the prefix's share folder (an installed program never reads the source tree).
#   cmake -DBUILD=<build dir> -DPREFIX=<empty folder> -P install-check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed with ${status}")
endif()
set(expected
  bin/card-recall
  share/card-recall/assets/en.lproj/Localizable.strings share/card-recall/assets/font/Bayday.ttf
  share/card-recall/assets/levels/challenge/level_12.xml share/card-recall/assets/mfx/music.mp3
  share/applications/card-recall.desktop share/metainfo/com.tallowbay.cardrecall.metainfo.xml
  share/man/man6/card-recall.6.gz share/doc/card-recall/LICENSES.md
  share/card-recall/assets/pl.lproj/Localizable.strings share/man/pl/man6/card-recall.6.gz)
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/card-recall.png)
endforeach()
foreach(file ${expected})
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

if(EXISTS ${PREFIX}/lib)
  file(GLOB_RECURSE libraries RELATIVE ${PREFIX} ${PREFIX}/lib/*)
  message(FATAL_ERROR "installed a library folder: ${libraries}")
endif()
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} --dynamic ${PREFIX}/bin/card-recall OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT dynamic MATCHES "NEEDED")
  message(FATAL_ERROR "readelf could not read the installed program (${status})")
endif()
foreach(unwanted "libcard_recall" "RPATH" "RUNPATH")
  if(dynamic MATCHES "${unwanted}")
    message(FATAL_ERROR "the installed program still has ${unwanted} in its dynamic section:\n${dynamic}")
  endif()
endforeach()

# With SDL2 linked in, what the loader maps before main() is the game's own few libraries and
# X11's: none of the sound servers, session buses or Wayland that Debian's shared SDL2 brings.
if(OWN_SDL)
  find_program(LDD ldd REQUIRED)
  execute_process(COMMAND ${LDD} ${PREFIX}/bin/card-recall OUTPUT_VARIABLE loaded RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT loaded MATCHES "libX11")
    message(FATAL_ERROR "ldd could not list what the installed program loads (${status}):\n${loaded}")
  endif()
  foreach(unwanted libSDL2 libpulse libasound libdbus libsystemd libwayland libdecor)
    if(loaded MATCHES "${unwanted}")
      message(FATAL_ERROR "the installed program loads ${unwanted} at its start:\n${loaded}")
    endif()
  endforeach()
endif()

execute_process(COMMAND ${PREFIX}/bin/card-recall --screenshot ${PREFIX}/shot.png --frames 30
  RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS ${PREFIX}/shot.png)
  message(FATAL_ERROR "the installed program did not run (${status}): ${err}")
endif()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/card-recall.desktop
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
    ${PREFIX}/share/metainfo/com.tallowbay.cardrecall.metainfo.xml RESULT_VARIABLE status OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate: ${out}")
  endif()
endif()
