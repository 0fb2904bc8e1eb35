#include <vcl.h>
#pragma hdrstop
#include "GaugeDemoForm.h"
#pragma package(smart_init)
#pragma link "HxControls60.lib"
#pragma resource "*.dfm"

TDemoForm *DemoForm;

__fastcall TDemoForm::TDemoForm(TComponent* Owner) : TForm(Owner)
{
}

void __fastcall TDemoForm::TimerTimer(TObject *Sender)
{
    Gauge->Progress = Gauge->Progress >= Gauge->MaxValue ? 0 : Gauge->Progress + 5;
    Led->Lit = Gauge->Progress >= Gauge->MaxValue / 2;
}
