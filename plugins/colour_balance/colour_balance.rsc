# Colour balance. Its block: a version, then the gains of red, green and
# blue in per cent (0 ... 400, 100 unchanged), keyframed.
pipl 16000 {
  kind 'VFlt'
  name "Colour Balance"
  category "Adjust"
  matchname "Scendra Colour Balance"
  interface 3
  entry "xFilter"
  property 'ZQIM' 'aFLT' { i32 4 i32 0 }
  property 'ZQIM' 'aPAR' 1 { text "Version" pad 25 u32 0 u32 3 pad 36 u32 0 u32 4 }
  property 'ZQIM' 'aPAR' 2 { text "Red" pad 29 u32 0 u32 3 pad 36 u32 8 u32 4 }
  property 'ZQIM' 'aPAR' 3 { text "Green" pad 27 u32 0 u32 3 pad 36 u32 8 u32 4 }
  property 'ZQIM' 'aPAR' 4 { text "Blue" pad 28 u32 0 u32 3 pad 36 u32 8 u32 4 }
}
