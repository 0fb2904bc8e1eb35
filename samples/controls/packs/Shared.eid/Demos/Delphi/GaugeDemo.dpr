program GaugeDemo;

uses
  Forms,
  GaugeDemoForm in 'GaugeDemoForm.pas' {DemoForm};

{$R *.res}

begin
  Application.Initialize;
  Application.CreateForm(TDemoForm, DemoForm);
  Application.Run;
end.
