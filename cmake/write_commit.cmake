# Writes the source file that names the commit the program is built from
# (cmake -DSOURCE_DIR=... -DOUT=... -P write_commit.cmake). Run at every build;
# the file is rewritten only when its text changes, so an unchanged commit
# compiles nothing again.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status ERROR_QUIET)
if(NOT status EQUAL 0 OR commit STREQUAL "")
  set(commit "unknown")
else()
  # Changes to tracked files not yet committed are part of the build too.
  execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE changes RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND NOT changes STREQUAL "")
    string(APPEND commit "+changes")
  endif()
endif()
set(text "// Written by the build (cmake/write_commit.cmake): the commit of this build.
#include \"platform/version.h\"

namespace version {

std::string_view commit() { return \"${commit}\"; }

}  // namespace version
")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
