# The running version, year.month.day.hourminute (UTC), taken from the time of
# the last commit, or from SOURCE_DATE_EPOCH when that is set, so that every
# build of one commit carries the same version and the same PE header stamp.
#
# Sets TESSELIN_VERSION (the text), TESSELIN_SOURCE_EPOCH (seconds since 1970)
# and the INTERFACE target tesselin_version, whose include folder holds the
# generated TesselinVersion.h. Configuring again is needed only when the
# commit changes: the files that git moves on every commit are configure
# dependencies, and the header is rewritten only when its text changes.

# Makes a file of the git folder (a path as git names it) a configure
# dependency, when it exists.
function(tesselin_configure_depends_on_git_file path)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} rev-parse --git-path ${path}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE file
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(file "${file}" ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
  if(EXISTS "${file}")
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  endif()
endfunction()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TESSELIN_SOURCE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  find_package(Git REQUIRED)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE TESSELIN_SOURCE_EPOCH
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE tesselin_git_result
    ERROR_QUIET)
  if(NOT tesselin_git_result EQUAL 0)
    message(FATAL_ERROR "The version comes from the last commit's time, but ${PROJECT_SOURCE_DIR} "
                        "is not a git checkout with a commit: set SOURCE_DATE_EPOCH instead.")
  endif()
  # Configure again when HEAD moves (commit, amend, checkout, reset): HEAD,
  # its log, and the branch it names, loose or packed.
  execute_process(
    COMMAND ${GIT_EXECUTABLE} symbolic-ref -q HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE tesselin_git_branch
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  foreach(path HEAD logs/HEAD packed-refs ${tesselin_git_branch})
    tesselin_configure_depends_on_git_file(${path})
  endforeach()
endif()

if(NOT TESSELIN_SOURCE_EPOCH MATCHES "^[0-9]+$" OR TESSELIN_SOURCE_EPOCH GREATER 4294967295)
  message(FATAL_ERROR "The source time \"${TESSELIN_SOURCE_EPOCH}\" is not a count of seconds since 1970 "
                      "that fits the PE header stamp.")
endif()

# string(TIMESTAMP) reads SOURCE_DATE_EPOCH in place of the clock.
set(tesselin_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${TESSELIN_SOURCE_EPOCH}")
string(TIMESTAMP TESSELIN_VERSION "%Y.%m.%d.%H%M" UTC)
if(tesselin_saved_epoch STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${tesselin_saved_epoch}")
endif()

# The four numbers of a version resource: 2026, 12, 21, 1112.
string(REPLACE "." ";" tesselin_version_parts "${TESSELIN_VERSION}")
set(tesselin_version_numbers)
foreach(part ${tesselin_version_parts})
  string(REGEX REPLACE "^0+([0-9])" "\\1" part "${part}")
  list(APPEND tesselin_version_numbers ${part})
endforeach()
list(GET tesselin_version_numbers 0 TESSELIN_VERSION_MAJOR)
list(GET tesselin_version_numbers 1 TESSELIN_VERSION_MINOR)
list(GET tesselin_version_numbers 2 TESSELIN_VERSION_PATCH)
list(GET tesselin_version_numbers 3 TESSELIN_VERSION_BUILD)

set(TESSELIN_VERSION_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated/version)
configure_file(${CMAKE_CURRENT_LIST_DIR}/TesselinVersion.h.in ${TESSELIN_VERSION_INCLUDE_DIR}/TesselinVersion.h @ONLY)
add_library(tesselin_version INTERFACE)
target_include_directories(tesselin_version INTERFACE ${TESSELIN_VERSION_INCLUDE_DIR})
message(STATUS "Tesselin version ${TESSELIN_VERSION}")

# tesselin_stamp_pe_header(target): after each link, the PE header of a
# Windows DLL or executable gets TESSELIN_SOURCE_EPOCH as its TimeDateStamp and
# the matching CheckSum (pestamp, a native tool). The time is part of the link
# command, so a new commit links and stamps the target again.
function(tesselin_stamp_pe_header target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${TESSELIN_HOST_BIN}/pestamp $<TARGET_FILE:${target}> ${TESSELIN_SOURCE_EPOCH}
    VERBATIM)
endfunction()
