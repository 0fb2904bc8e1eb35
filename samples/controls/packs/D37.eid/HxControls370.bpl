Stand-in for HxControls370.bpl (the runtime package). The sample ships no compiled code:
build the packages in the IDE to get the real file.
