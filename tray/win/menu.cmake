# Windows side of the menu, application identity and stale-application scan.
set(TRAY_MENU_WIN_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DictionaryCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ForegroundTracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenApps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestartNotice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScanWorker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaleAppScan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayMenuCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiThread.cpp)
add_library(tesselin_traymenu_win STATIC ${TRAY_MENU_WIN_SOURCES})
target_link_libraries(tesselin_traymenu_win PUBLIC tesselin_traymenu_logic tesselin_common
                      user32 gdi32 dwmapi version ole32 shell32)
