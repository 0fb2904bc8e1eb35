unit GaugeDemoForm;

interface

uses
  Classes, Controls, Forms, ExtCtrls, HxGauge, HxLed;

type
  TDemoForm = class(TForm)
    Gauge: THxGauge;
    Led: THxLed;
    Timer: TTimer;
    procedure TimerTimer(Sender: TObject);
  end;

var
  DemoForm: TDemoForm;

implementation

{$R *.dfm}

procedure TDemoForm.TimerTimer(Sender: TObject);
begin
  if Gauge.Progress >= Gauge.MaxValue then
    Gauge.Progress := 0
  else
    Gauge.Progress := Gauge.Progress + 5;
  Led.Lit := Gauge.Progress >= Gauge.MaxValue div 2;
end;

end.
