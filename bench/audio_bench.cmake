# Stretching and resampling one second of 44.1 kHz stereo 16-bit sound to
# 48 kHz, and the accumulate-and-limit mix.
add_executable(audio_bench audio_bench.cpp)
target_link_libraries(audio_bench PRIVATE benchmark::benchmark_main Threads::Threads ${CMAKE_DL_LIBS})
cmake_language(DEFER DIRECTORY "${PROJECT_SOURCE_DIR}" CALL luma_link_modules audio_bench luma_resample)
