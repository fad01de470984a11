# The importer host: calls into importers and media-access modules, the
# capability table, file information, preferences, metadata and the
# operations the engine's other parts call.
luma_module(luma_importers
  SOURCES
    importer_analysis.cpp
    importer_call.cpp
    importer_caps.cpp
    importer_creator.cpp
    importer_files.cpp
    importer_frames.cpp
    importer_info.cpp
    importer_info_map.cpp
    importer_media_files.cpp
    importer_metadata.cpp
    importer_open.cpp
    importer_prefs.cpp
    importer_registration.cpp
    importer_seams.cpp
    metadata_atoms.cpp
  DEPS luma_discovery luma_handlers luma_media luma_files luma_resources luma_globals luma_memory luma_platform
       luma_windows luma_clips luma_time_records luma_timecode luma_pixel_aspect)
