# Registers a test program's cases with CTest, run by `ctest` before it starts the tests (the program is
# listed again only when it, the kept timings or this file are newer than the last listing).
#
# The short cases of one GoogleTest suite run in one process, the CTest test "Suite.*": a test process's
# start and exit (the sanitizers' tables and leak check above all) cost more than most cases themselves.
# A case whose kept timing (tests/ctest-costs/) is ALONE_SECONDS or more runs alone under its own name, so
# the longest tests still start first and spread over the cores; so does every case named in EACH, and
# every case of a suite named there. The grouping reads only the program's list of cases and the kept
# timings, so it is the same in every clone of one commit. A group's time limit is TIMEOUT.
#
# Two listings are written: OUT_GROUPED and OUT_EACH (every case a test of its own, as a developer picks
# one case with `ctest -R`); the program's include file reads one of them.

# Appends a command to `script`, each argument in brackets.
function(torvane_test_command name)
  set(line "${name}(")
  foreach(arg ${ARGN})
    string(APPEND line " [==[${arg}]==]")
  endforeach()
  string(APPEND script "${line})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()

# Appends one CTest test running the cases `filter` selects.
function(torvane_test_add name filter)
  torvane_test_command(add_test "${name}" "${_PROGRAM}" "--gtest_filter=${filter}" ${ARGN})
  torvane_test_command(set_tests_properties "${name}" PROPERTIES WORKING_DIRECTORY "${_WORKING_DIR}")
  set(script "${script}" PARENT_SCOPE)
endfunction()

# Appends one case alone; a case that calls GTEST_SKIP shows as skipped.
function(torvane_test_add_case name)
  torvane_test_add("${name}" "${name}" --gtest_also_run_disabled_tests)
  torvane_test_command(set_tests_properties "${name}" PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  if(name MATCHES "(^|[./])DISABLED_")
    torvane_test_command(set_tests_properties "${name}" PROPERTIES DISABLED TRUE)
  endif()
  set(script "${script}" PARENT_SCOPE)
endfunction()

function(torvane_test_groups_impl)
  cmake_parse_arguments("" "" "PROGRAM;WORKING_DIR;COSTS;ALONE_SECONDS;TIMEOUT;OUT_GROUPED;OUT_EACH" "EACH" ${ARGN})
  execute_process(COMMAND "${_PROGRAM}" --gtest_list_tests WORKING_DIRECTORY "${_WORKING_DIR}" TIMEOUT 60
    OUTPUT_VARIABLE listing RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${_PROGRAM} --gtest_list_tests failed (${result}):\n${listing}")
  endif()

  # The kept timings: "name runs seconds" a line.
  if(EXISTS "${_COSTS}")
    file(STRINGS "${_COSTS}" lines)
    foreach(line ${lines})
      if(line MATCHES "^([^ ]+) [0-9]+ ([0-9.]+)$")
        set("cost_${CMAKE_MATCH_1}" ${CMAKE_MATCH_2})
      endif()
    endforeach()
  endif()

  # The suites in the program's order, each with its cases. A suite line is "Suite." (a typed suite adds
  # "  # TypeParam = ..."), a case line "  Case" (a value-parameterised case adds "  # GetParam() = ...").
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" listing "${listing}")
  set(suites)
  foreach(line ${listing})
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set("cases_${suite}")
    elseif(line MATCHES "^  ([^ ]+)")
      list(APPEND "cases_${suite}" "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(script)
  foreach(suite ${suites})
    set(alone)
    set(short)
    list(FIND _EACH "${suite}" each)
    foreach(case ${cases_${suite}})
      set(name "${suite}.${case}")
      set(cost "${cost_${name}}")
      list(FIND _EACH "${name}" each_case)
      if(each GREATER -1 OR each_case GREATER -1 OR name MATCHES "DISABLED_" OR (cost AND cost GREATER_EQUAL _ALONE_SECONDS))
        list(APPEND alone "${name}")
      else()
        list(APPEND short "${name}")
      endif()
    endforeach()
    list(LENGTH short count)
    if(count GREATER 1)
      set(filter "${suite}.*")
      if(alone)
        string(REPLACE ";" ":" others "${alone}")
        string(APPEND filter "-${others}")
      endif()
      torvane_test_add("${suite}.*" "${filter}")
      # The group shows as skipped when every case in it skipped and none failed: the summary names no
      # case passed and ends with the skipped cases' list.
      set(nl "\n")
      torvane_test_command(set_tests_properties "${suite}.*" PROPERTIES TIMEOUT ${_TIMEOUT}
        SKIP_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests\\.${nl}\\[  SKIPPED \\] [0-9]+ tests?, listed below:${nl}(\\[  SKIPPED \\] [^${nl}]*${nl})*$")
    else()
      list(APPEND alone ${short})
    endif()
    foreach(name ${alone})
      torvane_test_add_case("${name}")
    endforeach()
  endforeach()
  file(WRITE "${_OUT_GROUPED}" "${script}")

  set(script)
  foreach(suite ${suites})
    foreach(case ${cases_${suite}})
      torvane_test_add_case("${suite}.${case}")
    endforeach()
  endforeach()
  file(WRITE "${_OUT_EACH}" "${script}")
endfunction()
