# --- Menu, application identity and stale-application scan --------------
# Portable rules of the menu and the scan build natively too; the Windows
# side sits in win/menu.cmake.
set(TRAY_MENU_LOGIC_SOURCES
  AppIdentity.cpp
  ColorSwatch.cpp
  ExcludedAppsMenuModel.cpp
  LearnedWordsMenu.cpp
  MenuCommands.cpp
  MenuTexts.cpp
  ModuleStamp.cpp
  ProcessCheckCache.cpp
  StaleApps.cpp)
list(TRANSFORM TRAY_MENU_LOGIC_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
add_library(tesselin_traymenu_logic STATIC ${TRAY_MENU_LOGIC_SOURCES})
target_include_directories(tesselin_traymenu_logic PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(tesselin_traymenu_logic PUBLIC tesselin_tray_core tesselin_common)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/win/menu.cmake)
endif()
# --- end of menu block ----------------------------------------------------
