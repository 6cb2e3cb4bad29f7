# Negative-compilation checks of const access: the probe compiles as it stands (so its includes and
# flags are sound), and every write through a const getter is refused with the compiler's read-only
# diagnostic, not with some unrelated error.
set(PELTA_CONST_ACCESS_PROBE "${CMAKE_CURRENT_LIST_DIR}/ConstAccessProbe.cpp")
set(PELTA_CONST_ACCESS_COMPILE ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -Wall -Werror
    -I${PROJECT_SOURCE_DIR})
add_test(NAME ConstAccess.ReadsCompile
         COMMAND ${PELTA_CONST_ACCESS_COMPILE} ${PELTA_CONST_ACCESS_PROBE})
foreach(write IN ITEMS WRITE_ARRAY_DATA WRITE_ARRAY_SPAN WRITE_STAGE_OUTPUT RESIZE_STAGE_OUTPUT
                       WRITE_SPECTRUM_OUTPUT WRITE_READER_RESULT)
  add_test(NAME ConstAccess.Refuses_${write}
           COMMAND ${PELTA_CONST_ACCESS_COMPILE} -DPELTA_${write} ${PELTA_CONST_ACCESS_PROBE})
  set_tests_properties(ConstAccess.Refuses_${write} PROPERTIES PASS_REGULAR_EXPRESSION
    "error: (assignment of .*read-only|passing .+ as .+this.+ argument discards qualifiers)")
endforeach()
