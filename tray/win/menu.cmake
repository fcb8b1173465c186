# Windows side of the menu, application identity and stale-application scan.
set(TRAY_MENU_WIN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ForegroundTracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenApps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestartNotice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaleAppScan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayMenuCommands.cpp)
add_library(tesselin_traymenu_win STATIC ${TRAY_MENU_WIN_SOURCES})
target_link_libraries(tesselin_traymenu_win PUBLIC tesselin_traymenu_logic tesselin_common
                      user32 gdi32 dwmapi version ole32 shell32)

# Applications for the tests: one with a FileDescription, one without.
add_executable(tray_test_app WIN32 ${CMAKE_CURRENT_LIST_DIR}/AppChild.cpp ${CMAKE_CURRENT_LIST_DIR}/AppChild.rc)
add_executable(tray_test_tool WIN32 ${CMAKE_CURRENT_LIST_DIR}/AppChild.cpp)
set_target_properties(tray_test_tool PROPERTIES OUTPUT_NAME tool)
foreach(app tray_test_app tray_test_tool)
  target_link_options(${app} PRIVATE -municode)
  target_link_libraries(${app} PRIVATE user32)
endforeach()

tesselin_add_gtest(NAME tray_apps_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OpenAppsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StaleAppScanTest.cpp
  LIBS tesselin_traymenu_win
  RESOURCE_LOCK wine_user_state display TIMEOUT 300)
add_dependencies(tray_apps_windows_test tray_test_app tray_test_tool TesselinTray)
if(TARGET TesselinTIP)
  add_dependencies(tray_apps_windows_test TesselinTIP)
endif()

# The real program's menu, read from inside it by a probe DLL.
add_library(tray_menu_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/MenuProbe.cpp)
set_target_properties(tray_menu_probe PROPERTIES PREFIX "")
target_link_libraries(tray_menu_probe PRIVATE user32)
tesselin_add_gtest(NAME tray_menu_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TrayMenuTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RestartNoticeProcessTest.cpp
  LIBS tesselin_traymenu_win gdiplus
  RESOURCE_LOCK wine_user_state display TIMEOUT 300)
add_dependencies(tray_menu_windows_test tray_menu_probe tray_test_app tray_test_tool TesselinTray)

# Timed under Wine by `make bench`.
add_executable(tray_menu_winbench ${CMAKE_CURRENT_LIST_DIR}/StaleScanBench.cpp)
target_link_libraries(tray_menu_winbench PRIVATE tesselin_traymenu_win)
add_dependencies(tray_menu_winbench tray_test_tool TesselinTray)
