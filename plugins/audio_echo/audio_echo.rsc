# Echo. Its block: a version, the delay in milliseconds and the feedback in
# percent, copied from keyframe to keyframe (the repeats it keeps after the
# block need one delay for the whole clip).
pipl 16000 {
  kind 'AFlt'
  name "Echo"
  category "Delay"
  matchname "Scendra Audio Echo"
  interface 3
  entry "xFilter"
}
