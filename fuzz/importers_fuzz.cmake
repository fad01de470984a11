# The parsers of our importer plug-ins: WAVE sound, BMP stills and AVI
# movies (with their indexes), each given any bytes and then asked for
# pictures and sound as the plug-in would be.
set(importers ${PROJECT_SOURCE_DIR}/plugins)
set(importer_common
  ${importers}/common/byte_source.cpp
  ${importers}/common/pixel_target.cpp
  ${importers}/common/riff_chunks.cpp)
function(importer_fuzz name)
  luma_fuzz(${name} SOURCES ${name}.cpp ${importer_common} ${ARGN})
  set(target ${name}_replay)
  if(SCENDRA_FUZZ)
    set(target ${name})
  endif()
  target_include_directories(${target} PRIVATE ${importers})
endfunction()
importer_fuzz(wave_fuzz ${importers}/uncompressed/wave_format.cpp ${importers}/uncompressed/pcm_audio.cpp)
importer_fuzz(bmp_fuzz ${importers}/uncompressed/bmp_format.cpp ${importers}/uncompressed/dib_rows.cpp)
importer_fuzz(avi_fuzz
  ${importers}/uncompressed/avi_format.cpp
  ${importers}/uncompressed/avi_index.cpp
  ${importers}/uncompressed/dib_rows.cpp
  ${importers}/uncompressed/pcm_audio.cpp)
