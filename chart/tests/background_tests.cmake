# Background asset tests: the generator still draws the committed picture, and the picture holds the layout.
set(background_asset ${CMAKE_CURRENT_SOURCE_DIR}/../assets/background.bmp)
if(NOT DEFINED chart_test_runtime_dir)
  set(chart_test_runtime_dir ${CMAKE_CURRENT_BINARY_DIR}/xdg-runtime)
  file(MAKE_DIRECTORY ${chart_test_runtime_dir})
  file(CHMOD ${chart_test_runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endif()

# A mismatch means the generator changed without the asset: cmake --build BUILD --target update_background
add_test(NAME background_generate
  COMMAND kondiciogram_background_gen ${CMAKE_CURRENT_BINARY_DIR}/background_generated.bmp)
set_tests_properties(background_generate PROPERTIES FIXTURES_SETUP background_generated)
add_test(NAME background_matches_asset
  COMMAND ${CMAKE_COMMAND} -E compare_files
          ${CMAKE_CURRENT_BINARY_DIR}/background_generated.bmp ${background_asset})
set_tests_properties(background_matches_asset PROPERTIES FIXTURES_REQUIRED background_generated)

add_executable(background_test background_test.cpp)
target_link_libraries(background_test PRIVATE Qt6::Gui Qt6::Test)
target_compile_features(background_test PRIVATE cxx_std_20)
target_compile_definitions(background_test PRIVATE
  KONDICIOGRAM_BACKGROUND_BMP="${background_asset}"
  KONDICIOGRAM_BACKGROUND_PNG="${CMAKE_BINARY_DIR}/background.png")
add_test(NAME background_test COMMAND background_test)
set_tests_properties(background_test PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_RUNTIME_DIR=${chart_test_runtime_dir}")
