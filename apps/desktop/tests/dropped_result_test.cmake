# A result dropped unread does not compile under the shell's warnings, for a Status and for a
# Result with a value; one that is read, or dropped with (void), does.
#   cmake -DCXX=<compiler> -DROOT=<framework include root> -DWORK=<scratch dir> -P dropped_result_test.cmake
file(MAKE_DIRECTORY "${WORK}")
function(probe name expect body)
  set(source "${WORK}/${name}.cpp")
  file(WRITE "${source}" "#include \"framework/result.hpp\"\nkalvo::fw::Status act();\n"
                         "kalvo::fw::Result<int> count();\nvoid use() { ${body} }\n")
  execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only -Wall -Wextra -Werror "-I${ROOT}" "${source}"
                  RESULT_VARIABLE code ERROR_VARIABLE errors)
  if(expect STREQUAL "fails" AND (code EQUAL 0 OR NOT errors MATCHES "nodiscard"))
    message(FATAL_ERROR "${name}: compiled, or failed for another reason:\n${errors}")
  elseif(expect STREQUAL "compiles" AND NOT code EQUAL 0)
    message(FATAL_ERROR "${name}: did not compile:\n${errors}")
  endif()
endfunction()
probe(dropped_status fails "act();")
probe(dropped_value fails "count();")
probe(read compiles "if (act().ok()) (void)count().value();")
probe(dropped_on_purpose compiles "(void)act(); (void)count();")
