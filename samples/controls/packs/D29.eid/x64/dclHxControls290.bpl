Stand-in for dclHxControls290.bpl (the design-time package for the 64-bit IDE). The sample ships no compiled code:
build the packages in the IDE to get the real file.
