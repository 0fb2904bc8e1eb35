/* A DLL as a stranger would leave it beside the program: the DLL search
   test checks that a bare name never reaches it. */
#include <windows.h>

__declspec(dllexport) int hx_planted(void) { return 42; }
