# Writes the build's version and commit into OUT (a C++ file), rewriting it only when they
# changed, so a build after a new commit relinks the game and nothing else.
# Called at every build: cmake -DSOURCE_DIR=... -DVERSION=... -DOUT=... -P build_info.cmake
set(commit "unknown")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc ERROR_QUIET)
  if(rc EQUAL 0 AND head)
    set(commit "${head}")
    execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
      OUTPUT_VARIABLE dirty OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(dirty)
      string(APPEND commit "+changes")
    endif()
  endif()
endif()
set(text "// Written by cmake/build_info.cmake at build time.\n#include \"app/build_info.h\"\n\nnamespace mh {\n\nconst char* buildVersion() { return \"${VERSION}\"; }\nconst char* buildCommit() { return \"${commit}\"; }\n\n}  // namespace mh\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
