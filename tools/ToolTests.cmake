# Short forms of the tools that prove the game against kills, in the test command.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# A few dozen kills of headless autopilot runs, two at a time.
add_test(NAME KillTest.Short
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/kill-test 30 --jobs 2 --max-life 1.2 --seed 1
    --binary $<TARGET_FILE:bazaar-runner> --save-check $<TARGET_FILE:br_save_check>
    --work ${CMAKE_BINARY_DIR}/kill-test-work)
# The same against the stand-in saver, which changes saved values all the time.
add_test(NAME KillTest.SaveLayer
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/kill-test 20 --jobs 2 --max-life 1.5 --seed 2
    --binary $<TARGET_FILE:br_save_churn> --save-check $<TARGET_FILE:br_save_check>
    --work ${CMAKE_BINARY_DIR}/kill-test-save-layer)
set_tests_properties(KillTest.Short KillTest.SaveLayer PROPERTIES TIMEOUT 240 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
# Eight stand-in savers started at once on one data folder: the save is never torn or empty.
add_test(NAME TwoCopies.OneFolder
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/two-copies-test --savers 8 --rounds 4 --seconds 3
    --churn $<TARGET_FILE:br_save_churn> --save-check $<TARGET_FILE:br_save_check>)
set_tests_properties(TwoCopies.OneFolder PROPERTIES TIMEOUT 120 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
# The servers a user runs, against hostile requests.
add_test(NAME Servers.ServeWeb COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/serve-web-test)
add_test(NAME Servers.TimeServer COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/time-server-test)
set_tests_properties(Servers.ServeWeb Servers.TimeServer PROPERTIES TIMEOUT 120)
