{ Halvex Controls: puts the components on the Halvex page of the palette. }
unit HxControlsReg;

interface

procedure Register;

implementation

uses
  Classes, HxGauge, HxLed;

procedure Register;
begin
  RegisterComponents('Halvex', [THxGauge, THxLed]);
end;

end.
