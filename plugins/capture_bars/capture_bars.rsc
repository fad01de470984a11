# The bars recorder: a record module for 'AVIV' movies of any class that
# records moving colour bars with timecode and tone. The host starts record
# modules that hold 'TEXT' 1000.
pipl 16000 {
  kind 'RECM'
  name "Bars Recorder"
  matchname "Scendra Bars Recorder"
}
resource 'TEXT' 1000 { cstring "Bars Recorder" }
