# Every quoted include is spelt from src/ ("tray/tray_state.hpp") or names a file of the
# including file's own folder. A path that resolves beside the including file ("../app.hpp",
# "gtk/page_rules.hpp" from framework/) would reach past the include roots that keep the
# layers apart. -DSRC=
file(GLOB_RECURSE files "${SRC}/*.cpp" "${SRC}/*.hpp")
set(escapes)
foreach(file IN LISTS files)
  file(STRINGS "${file}" lines REGEX "^#include \"[^\"]*/")
  cmake_path(GET file PARENT_PATH dir)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" target "${line}")
    if(EXISTS "${dir}/${target}" AND NOT dir STREQUAL SRC)
      file(RELATIVE_PATH rel "${SRC}" "${file}")
      list(APPEND escapes "${rel}: ${line}")
    endif()
  endforeach()
endforeach()
if(escapes)
  list(JOIN escapes "\n" text)
  message(FATAL_ERROR "includes spelt from their own file's folder (spell them from src/):\n${text}")
endif()
