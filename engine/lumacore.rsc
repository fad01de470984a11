# Lumacore string catalogue: the indexed strings that the engine and the
# program show. String N of list L is entry N of the block "stringlist L".

# Folder and file names, document names, window limits and prompts
# The engine library's version.
version { file "6.5.0" productversion "6.5" product "Korrim Scendra"
          company "Korrim" description "Lumacore video editing engine" }

stringlist 1003 {
  14 "Untitled"
  26 "¼"
  35 "temp"
  36 "Save File"
  52 "Sorry, there are too many windows open. Please close some and try again."
  53 "More &Windows..."
  73 "Sorry, there are too many title windows open. Please close some and try again."
  74 "/plug-ins"
  87 "The output is too large for the selected compiler. Please choose a smaller frame size."
  89 "/pollen"
  94 "Scendra Preview Files"
}

# Dialog manager
stringlist 1006 {
  7 "The Dialog Manager failed to initialize. The system may have too many fonts installed or the file KDMPlugin.apl may be missing or damaged."
}

# Errors while opening, saving, compiling and relinking files
stringlist 1007 {
  3 "An error occurred while saving."
  6 "An error occurred while compiling the movie."
  9 "Unable to open that file."
  10 "Unable to compile the movie."
  13 "An error occurred allocating the internal icon buffers. Unable to operate."
  14 "An error occurred allocating the dithering buffer. Unable to operate."
  16 "Unable to open file; not enough file handles to complete this operation."
  31 "An error occurred while saving your file."
  38 "This clip's file has been modified. Please save it before exporting or printing."
  40 "This file cannot be replaced because it is in use by Scendra."
  41 "Memory is extremely low!\n\nClose windows and movies to free up memory or shut down\nother running applications."
  44 "Scendra could not create a temporary file on the scratch disk. It may be full or read-only."
  57 "\rFile: "
  61 "Unable to save file.\r\rDestination file is in use by Scendra."
  81 "WARNING! Changing the frame rate of a master clip will also change the frame rate of dependent clips."
  82 "WARNING! Changing the frame rate of a clip will also change the frame rate of its master clip and other dependent clips."
  85 "The media type of the selected file is different from that of the missing or offline file."
}

# Start-up progress shown in the splash window, and the video standard
stringlist 1009 {
  2 "Allocating Icon buffers"
  3 "Loading Icon Pictures"
  4 "Allocating Dithering buffers"
  5 "Loading Preferences"
  8 "Initializing..."
  9 "Checking Device Control"
  12 "Starting Palettes..."
  13 "NTSC"
}

# File errors, by error code
stringlist 1013 {
  2 "File is an unsupported type."
  3 "File is either damaged, an unsupported type, locked or in use by another application."
}

# Separator characters taken at start-up
stringlist 1016 {
  1 ","
  2 ":"
}

# Application name when the main frame has no title
stringlist 1017 {
  1 "Korrim Scendra"
}

# Save questions and the command-set save title
stringlist 1020 {
  13 "Save the file %s before closing?"
  14 "Save the file %s before closing?"
  15 "This file must be saved before it can be added to the project.\rSave now?"
  17 "Save Commands"
}

# Files read from the plug-ins folder
stringlist 1021 {
  21 "/keyboard.txt"
  22 "/Interpretation Rules.txt"
}

# File dialog titles and prompts
# The caption template of a clip's windows; /0 stands for the clip's title.
resource 'TEXT' 1003 { text "Clip: /0" }

# The alert shown when a missing file's type cannot be located; ^0 is the
# file's path.
resource 'ALRT' 1010 {
  cstring "The file \"^0\" cannot be found, and files of its kind cannot be located. It cannot be opened."
}

stringlist 1028 {
  7 "Load Commands"
  8 "Please locate"
  9 "Export Waveform"
}

# Start-up checks
stringlist 1029 {
  1 "Korrim Scendra needs a display that shows at least 256 colors."
  2 "This version of the operating system is too old to run Korrim Scendra."
  3 "This processor is too slow to run Korrim Scendra."
  4 "QuickTime is not installed correctly. Movies that need QuickTime cannot be opened until it is installed."
}

# File analysis: the lines of the host's description, and size units
stringlist 1066 {
  1 "Source file: "
  2 "File size: "
  3 "Image size: "
  4 "Pixel depth: "
  5 "Audio: "
  6 " samples per second"
  10 "KB"
  11 "MB"
  12 "GB"
  13 "TB"
}

# Compressor names
stringlist 1104 {
  7 "Uncompressed"
}

# Where the preview and debug windows open until the preferences hold
# their own places: left, top, width, height.
resource 'Rect' 1 name "VIEW" { i32 20 12 120 90 }
resource 'Rect' 2 name "DBUG" { i32 250 10 250 400 }

# Title tool sample texts
stringlist 1105 {
  8 "Aa"
  9 "AaegZz"
}

# Scratch folder, relinking plug-ins, clip speed and the audio mixer
stringlist 1121 {
  0 "Could not create a scratch folder, resetting to default."
  7 "The selected plugin cannot be used because it has a different plugin type than the missing plugin."
  8 "The selected file cannot be used because it is not a kind of plugin that Korrim Scendra can load."
  9 "The selected plugin cannot be used because it is not the same plugin as the missing plugin."
  13 "You cannot change speed on linked clips with unequal ins / outs"
  17 "Some Audio Mixer settings do not apply when printing to video. The audio is printed as it is mixed in the timeline."
  18 "The Audio Mixer is not available."
}

# Pixel aspect ratios: the rules that give a frame size its ratio and the
# choices of the pixel aspect list. These rules come before the user's
# "Interpretation Rules.txt"; the first rule for a size wins.
resource 'TEXT' 3090 {
  text "0,0=1/1/\"Square Pixels (1.0)\"\n"
  text "720,486=648/720/\"D1/DV NTSC (0.9)\"\n"
  text "720,480=648/720\n"
  text "704,480=648/720\n"
  text "0,0=864/720/\"D1/DV NTSC Widescreen 16:9 (1.2)\"\n"
  text "720,576=768/720/\"D1/DV PAL (1.067)\"\n"
  text "0,0=1024/720/\"D1/DV PAL Widescreen 16:9 (1.422)\"\n"
  text "0,0=2/1/\"Anamorphic 2:1 (2.0)\"\n"
  text "0,0=128/135/\"D4/D16 Standard (0.948)\"\n"
  text "0,0=256/135/\"D4/D16 Anamorphic 8:3 (1.896)\"\n"
  u8 0
}

# The file types the engine knows before any plug-in adds its own: each is
# its own handler and draw type.
filetypes 1000 {
  type 'PROJ' key 'PROJ' draw 'PROJ' flags 0x8000
  type 'LIBR' key 'LIBR' draw 'LIBR' flags 0xC000
  type 'SPFX' key 'SPFX' draw 'SPFX' flags 0x0080
  type 'ZQFM' key 'ZQFM' draw 'ZQFM' flags 0x0020
  type 'eFKT' key 'eFKT' draw 'eFKT' flags 0x0020
  type 'VFlt' key 'VFlt' draw 'VFlt' flags 0x0020
  type 'AFlt' key 'AFlt' draw 'AFlt' flags 0x0040
}

# The descriptions and name patterns of the engine's file types.
filefilters 1000 {
  'PROJ' "Scendra Project (*.svp)" "*.svp"
  'LIBR' "Scendra Bin (*.slb)" "*.slb"
  'SQNC' "Scendra Storyboard (*.ssq)" "*.ssq"
  'SPFX' "Scendra Plugin" "*.scx"
  'VFlt' "Scendra Plugin" "*.scx"
  'AFlt' "Scendra Plugin" "*.scx"
  'ZQFM' "Image Editor Filter (*.zqf)" "*.zqf"
  'FILM' "FilmStrip (*.flm)" "*.flm"
  'PAL ' "Windows Palette (*.pal)" "*.pal"
  'CMDS' "Scendra Commands (*.sfn)" "*.sfn"
  'SPFw' "Scendra Effects Set (*.sfe)" "*.sfe"
  'eFKT' "Compositing Filter (*.lxx)" "*.lxx"
}

# Names shown for file types and for the kind flags of the file-type table.
typenames 1000 {
  type 'COLR' "Color Matte"
  type 'FILM' "Filmstrip"
  flag 0x02 "Animation"
  flag 0x04 "Audio"
  flag 0x08 "Movie"
  flag 0x10 "Still Image"
  type 'SPFX' "Transition"
  type 'OFFL' "Offline File"
  type 'ANIM' "Animation"
}
