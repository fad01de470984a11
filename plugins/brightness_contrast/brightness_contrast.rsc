# Brightness and contrast. Its block: a version, then the brightness
# (-255 ... 255) and the contrast (-100 ... 100), both keyframed.
pipl 16000 {
  kind 'VFlt'
  name "Brightness & Contrast"
  category "Adjust"
  matchname "Scendra Brightness and Contrast"
  interface 3
  entry "xFilter"
  property 'ZQIM' 'aFLT' { i32 3 i32 0 }
  property 'ZQIM' 'aPAR' 1 { text "Version" pad 25 u32 0 u32 3 pad 36 u32 0 u32 4 }
  property 'ZQIM' 'aPAR' 2 { text "Brightness" pad 22 u32 0 u32 3 pad 36 u32 8 u32 4 }
  property 'ZQIM' 'aPAR' 3 { text "Contrast" pad 24 u32 0 u32 3 pad 36 u32 8 u32 4 }
}
