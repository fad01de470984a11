# The wipe: image B slides in from the selected edge or corner. Its settings
# block is described for the project file: a version, and the soft edge's
# width in pixels.
pipl 16000 {
  kind 'SPFX'
  name "Wipe"
  category "Wipe"
  matchname "Scendra Wipe"
  interface 3
  entry "xEffect"
  description "Image B wipes across image A from the selected edge."
  property 'ZQIM' 'aFLT' { i32 2 i32 0 }
  property 'ZQIM' 'aPAR' 1 { text "Version" pad 25 u32 0 u32 3 pad 36 u32 0 u32 4 }
  property 'ZQIM' 'aPAR' 2 { text "Softness" pad 24 u32 0 u32 3 pad 36 u32 8 u32 4 }
}
