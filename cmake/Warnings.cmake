# One place for the compiler flags every target of ours gets.
function(card_recall_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic
    -Wshadow              # a member hidden by a local is a classic source of wrong state
    -Wnon-virtual-dtor    # every polymorphic engine object is deleted through a base pointer
    -Woverloaded-virtual  # the game overrides many engine virtuals by name
    -Wcast-qual
    -Wformat=2            # format strings read from files must never reach printf
    -Wimplicit-fallthrough
    -Wnull-dereference
    -Wundef)
  # Each function and datum in a section of its own, so that the program's link can drop those
  # nothing reaches (host/desktop/CMakeLists.txt).
  if(NOT EMSCRIPTEN)
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  endif()
  if(CARD_RECALL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CARD_RECALL_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
  if(CARD_RECALL_THREAD_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=thread)
  endif()
  if(CARD_RECALL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "CARD_RECALL_FUZZ needs clang and libFuzzer: configure with CXX=clang++-14")
    endif()
    # Coverage for libFuzzer in all of our code, without its main; the harnesses link
    # -fsanitize=fuzzer themselves (fuzz/CMakeLists.txt). Undefined behaviour stops the run, so
    # the fuzzer counts it as a crash. System libraries (SDL, libxml2) stay uninstrumented.
    target_compile_options(${target} PRIVATE
      -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
