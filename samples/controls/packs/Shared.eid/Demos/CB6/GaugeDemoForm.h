#ifndef GaugeDemoFormH
#define GaugeDemoFormH
#include <Classes.hpp>
#include <Controls.hpp>
#include <Forms.hpp>
#include <ExtCtrls.hpp>
#include "HxGauge.hpp"
#include "HxLed.hpp"

class TDemoForm : public TForm
{
__published:
    THxGauge *Gauge;
    THxLed *Led;
    TTimer *Timer;
    void __fastcall TimerTimer(TObject *Sender);
public:
    __fastcall TDemoForm(TComponent* Owner);
};

extern PACKAGE TDemoForm *DemoForm;
#endif
