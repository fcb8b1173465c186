# tesselin_version_numbers(<out> <separator>): the running version's four
# numbers without leading zeros ("2026.12.21.0930" gives 2026,12,21,930 with
# ","), for version resources, where "0930" would read as octal.
function(tesselin_version_numbers out separator)
  string(REPLACE "." ";" parts "${TESSELIN_VERSION}")
  set(numbers "")
  foreach(part IN LISTS parts)
    math(EXPR part "${part}")
    list(APPEND numbers ${part})
  endforeach()
  string(REPLACE ";" "${separator}" numbers "${numbers}")
  set(${out} "${numbers}" PARENT_SCOPE)
endfunction()
