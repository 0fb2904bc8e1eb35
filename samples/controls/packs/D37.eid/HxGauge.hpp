// Stand-in for the header the Pascal compiler writes for HxGauge.pas.
#ifndef HxGaugeHPP
#define HxGaugeHPP
#pragma link "HxGauge"
#endif
