# Installs the build into a fresh prefix and checks that everything a desktop expects is there
# and that the installed program runs from it: its libraries through its RPATH, its assets from
# the prefix's share folder (an installed program never reads the source tree).
#   cmake -DBUILD=<build dir> -DPREFIX=<empty folder> -P install-check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed with ${status}")
endif()
set(expected
  bin/card-recall
  lib/games/card-recall/libcard_recall_engine.so lib/games/card-recall/libcard_recall_game.so
  lib/games/card-recall/libcard_recall_backend_sdl.so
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
