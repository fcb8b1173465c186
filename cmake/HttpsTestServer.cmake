# tesselin_https_server_fixture(NAME name ROOT folder [PORT port])
#
# The ctest fixture `name`: a loopback HTTPS server (tests/httpsserver) on the
# files under ROOT, with a test certificate authority made when the fixture
# starts and trusted by the build tree's Wine prefix alone (taken out again
# when it stops). Tests that need it set FIXTURES_REQUIRED name and read the
# port from <state>/port; the state folder is ${CMAKE_BINARY_DIR}/https/name,
# given back in the variable <name>_STATE_DIR. PORT 0 (the default) takes any
# free port. Certificate names: localhost and 127.0.0.1.
function(tesselin_https_server_fixture)
  cmake_parse_arguments(S "" "NAME;ROOT;PORT" "" ${ARGN})
  if(NOT S_PORT)
    set(S_PORT 0)
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(script ${PROJECT_SOURCE_DIR}/tests/httpsserver/https_fixture.py)
  set(state ${CMAKE_BINARY_DIR}/https/${S_NAME})
  set(prefix ${CMAKE_BINARY_DIR}/wineprefix)
  add_test(NAME ${S_NAME}_start
           COMMAND ${Python3_EXECUTABLE} ${script} start --state ${state} --root ${S_ROOT} --port ${S_PORT}
                   --default-prefix ${prefix})
  add_test(NAME ${S_NAME}_stop
           COMMAND ${Python3_EXECUTABLE} ${script} stop --state ${state} --default-prefix ${prefix})
  # Trusting and distrusting a test authority edits the prefix's root store;
  # a test process that reads the store meanwhile can miss an authority and
  # then fails every request. Such tests take the same lock.
  set_tests_properties(${S_NAME}_start PROPERTIES FIXTURES_SETUP ${S_NAME} TIMEOUT 60 RESOURCE_LOCK wine_root_store)
  set_tests_properties(${S_NAME}_stop PROPERTIES FIXTURES_CLEANUP ${S_NAME} TIMEOUT 60 RESOURCE_LOCK wine_root_store)
  set(${S_NAME}_STATE_DIR ${state} PARENT_SCOPE)
endfunction()

# The Windows form of a build-tree path, for test programs under Wine.
function(tesselin_wine_path out path)
  string(REPLACE "/" "\\" windows "Z:${path}")
  set(${out} "${windows}" PARENT_SCOPE)
endfunction()
