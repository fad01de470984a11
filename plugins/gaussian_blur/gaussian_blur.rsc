# The gaussian blur. Its block: a version, then the radius (the standard
# deviation in pixels, unsigned 16.16, 0 ... 100), keyframed.
pipl 16000 {
  kind 'VFlt'
  name "Gaussian Blur"
  category "Blur"
  matchname "Scendra Gaussian Blur"
  interface 3
  entry "xFilter"
  property 'ZQIM' 'aFLT' { i32 2 i32 0 }
  property 'ZQIM' 'aPAR' 1 { text "Version" pad 25 u32 0 u32 3 pad 36 u32 0 u32 4 }
  property 'ZQIM' 'aPAR' 2 { text "Radius" pad 26 u32 0 u32 8 pad 36 u32 8 u32 4 }
}
