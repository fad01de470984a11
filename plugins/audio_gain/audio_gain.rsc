# Gain. Its block: a version, then the level in percent (0 ... 400),
# interpolated between keyframes.
pipl 16000 {
  kind 'AFlt'
  name "Gain"
  category "Adjust"
  matchname "Scendra Audio Gain"
  interface 3
  entry "xFilter"
  property 'ZQIM' 'aFLT' { i32 2 i32 0 }
  property 'ZQIM' 'aPAR' 1 { text "Version" pad 25 u32 0 u32 3 pad 36 u32 0 u32 4 }
  property 'ZQIM' 'aPAR' 2 { text "Level" pad 27 u32 0 u32 3 pad 36 u32 8 u32 4 }
}
