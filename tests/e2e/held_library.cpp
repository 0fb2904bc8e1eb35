// A library a stand-in IDE loads in place of a package: a file the module
// list names.
extern "C" __declspec(dllexport) int heldLibraryValue() { return 30; }
