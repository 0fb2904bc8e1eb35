// Stand-in for the header the Pascal compiler writes for HxLed.pas.
#ifndef HxLedHPP
#define HxLedHPP
#pragma link "HxLed"
#endif
