# The libraries of the browser build as imported targets under the names the native build gets
# from find_package, so engine/, src/ and the backend build unchanged. Each links its archive by
# its full path: a plain -lSDL2 would make emcc reach for its own ports, which Debian's frozen
# cache refuses.
set(CARD_RECALL_WEB_PREFIX "" CACHE PATH "The prefix scripts/web-deps installed the wasm libraries into")
if(NOT EXISTS "${CARD_RECALL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "CARD_RECALL_WEB_PREFIX must name the prefix scripts/web-deps printed "
                      "(no libSDL2.a in '${CARD_RECALL_WEB_PREFIX}')")
endif()

function(card_recall_web_library target)
  cmake_parse_arguments(ARG "" "" "ARCHIVES;INCLUDES;LINK" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(archives)
  foreach(archive ${ARG_ARCHIVES})
    list(APPEND archives "${CARD_RECALL_WEB_PREFIX}/lib/${archive}")
  endforeach()
  set(includes)
  foreach(dir ${ARG_INCLUDES})
    list(APPEND includes "${CARD_RECALL_WEB_PREFIX}/${dir}")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_LINK_LIBRARIES "${archives};${ARG_LINK}"
    INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    # Plain -I, not -isystem: emcc puts its own SDL 1 headers on the system path, ahead of ours.
    IMPORTED_NO_SYSTEM TRUE)
endfunction()

# include/SDL2 first: the backend includes <SDL.h>, and emscripten's own tree has SDL headers too.
card_recall_web_library(SDL2::SDL2 ARCHIVES libSDL2.a INCLUDES include/SDL2 include)
card_recall_web_library(SDL2_image::SDL2_image ARCHIVES libSDL2_image.a LINK SDL2::SDL2)
card_recall_web_library(Freetype::Freetype ARCHIVES libfreetype.a libz.a INCLUDES include/freetype2)
card_recall_web_library(SDL2_mixer::SDL2_mixer ARCHIVES libSDL2_mixer.a LINK SDL2::SDL2)
card_recall_web_library(LibXml2::LibXml2 ARCHIVES libxml2.a INCLUDES include/libxml2)
