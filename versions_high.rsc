# Version resources of every kind at once, for the version table: each at
# the high end of its range or above it.
resource 'FLvs' 1000 { i16 4 }
resource 'FXvs' 1000 { i16 3 }
resource 'RDvs' 1000 { i16 3 }
resource 'DHvs' 1000 { i16 2 }
resource 'XEvs' 1000 { i16 3 }
resource 'BNvs' 1000 { i16 4 }
resource 'VDvs' 1000 { i16 77 }
