pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
target_sources(mirax_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Csv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GtfsFeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GtfsRoute.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FareCsv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouteCommand.cpp)
target_link_libraries(mirax_core PUBLIC PkgConfig::LIBZIP)
