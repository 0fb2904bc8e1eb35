{ Halvex Controls: THxLed, a round indicator light. }
unit HxLed;

interface

uses
  Classes, Graphics, Controls;

type
  THxLed = class(TGraphicControl)
  private
    FLit: Boolean;
    FOnColor: TColor;
    FOffColor: TColor;
    procedure SetLit(Value: Boolean);
    procedure SetOnColor(Value: TColor);
    procedure SetOffColor(Value: TColor);
  protected
    procedure Paint; override;
  public
    constructor Create(AOwner: TComponent); override;
  published
    property Lit: Boolean read FLit write SetLit default False;
    property OnColor: TColor read FOnColor write SetOnColor default clLime;
    property OffColor: TColor read FOffColor write SetOffColor default clGreen;
    property Visible;
  end;

implementation

constructor THxLed.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  Width := 16;
  Height := 16;
  FOnColor := clLime;
  FOffColor := clGreen;
end;

procedure THxLed.Paint;
begin
  with Canvas do
  begin
    Pen.Color := clBlack;
    if FLit then Brush.Color := FOnColor else Brush.Color := FOffColor;
    Ellipse(0, 0, Width, Height);
  end;
end;

procedure THxLed.SetLit(Value: Boolean);
begin
  if Value <> FLit then begin FLit := Value; Invalidate; end;
end;

procedure THxLed.SetOnColor(Value: TColor);
begin
  if Value <> FOnColor then begin FOnColor := Value; Invalidate; end;
end;

procedure THxLed.SetOffColor(Value: TColor);
begin
  if Value <> FOffColor then begin FOffColor := Value; Invalidate; end;
end;

end.
