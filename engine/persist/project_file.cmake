# The project file: the sections of a project (header, project list, clips,
# media files and their relinking, timeline markers, filter lists, window
# records), ID maps and the section directory.
luma_module(luma_project_file
  SOURCES
    project_sections.cpp
    project_descriptors.cpp
    project_ids.cpp
    clip_sections.cpp
    clip_save.cpp
    clip_load.cpp
    timeline_markers.cpp
    file_sections.cpp
    file_save.cpp
    file_load.cpp
    locate_file.cpp
    preview_names.cpp
    project_list.cpp
    filter_list_transfer.cpp
    window_records.cpp
    section_directory.cpp
    timeline_sections.cpp
    timeline_items.cpp
    project_end.cpp
    settings_sections.cpp
    spec_save.cpp
    spec_load.cpp
  DEPS luma_persist luma_clips luma_media luma_tracks luma_rubber_bands luma_importers luma_handlers luma_ppix luma_settings luma_specs luma_platform
       luma_windows luma_globals luma_memory luma_files luma_resources)
