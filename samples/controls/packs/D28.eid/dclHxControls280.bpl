Stand-in for dclHxControls280.bpl (the design-time package). The sample ships no compiled code:
build the packages in the IDE to get the real file.
