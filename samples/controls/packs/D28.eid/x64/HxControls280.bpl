Stand-in for HxControls280.bpl (the 64-bit runtime package). The sample ships no compiled code:
build the packages in the IDE to get the real file.
