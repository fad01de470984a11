# The colour key. Its block: a version, the key colour (0x00BBGGRR, each
# byte interpolated), the tolerance and the softness (0 ... 255), keyframed.
pipl 16000 {
  kind 'VFlt'
  name "Colour Key"
  category "Keying"
  matchname "Scendra Colour Key"
  interface 3
  entry "xFilter"
  property 'ZQIM' 'aFLT' { i32 4 i32 0 }
  property 'ZQIM' 'aPAR' 1 { text "Version" pad 25 u32 0 u32 3 pad 36 u32 0 u32 4 }
  property 'ZQIM' 'aPAR' 2 { text "Colour" pad 26 u32 0 u32 12 pad 36 u32 8 u32 4 }
  property 'ZQIM' 'aPAR' 3 { text "Tolerance" pad 23 u32 0 u32 3 pad 36 u32 8 u32 4 }
  property 'ZQIM' 'aPAR' 4 { text "Softness" pad 24 u32 0 u32 3 pad 36 u32 8 u32 4 }
}
